// The start-up task of the overlay, run once by the first tick of startupTimer.
#include "Application.h"
#include "OverlayWindow.h"
#include "SettingsWindow.h"
#include "StoredSettings.h"

namespace vp {

// A write that fails raises out of here: the timer stays on and the task starts again at its next
// tick.
void OverlayWindow::OnStartupTick() {
    // Under the store's lock, so that of two copies started together the second reads the marks
    // the first left: the Settings window and the welcome page open once.
    app_.UsedServices().store.WithLock([this] {
        FirstRunStep();
        PresetsStep();
    });
    SettingsWindow& settings = app_.Settings();
    settings.FillFromStore();
    SetCaptionStartupLook();
    settings.FillPictureSize();
    // The fill previews an opacity for the Settings window: the overlay keeps its own unless that
    // window shows.
    if (!settings.Visible) TakeOpacity(held.Any());
    DefaultImage().Hide();
    startupTimer.SetEnabled(false);
}

// A preset copy gets no defaults here: the presets step gives it its values.
void OverlayWindow::FirstRunStep() {
    using namespace stored;
    const StoredKey key(app_.UsedServices().store, SettingsKey());
    if (key.Read(kFirstRunDone) == kOn) return;
    if (!IsPresetName(exeBaseName)) {
        key.Write(kIdleOpacity, *kIdleOpacity.firstRun);
        key.Write(kPressedOpacity, *kPressedOpacity.firstRun);
        key.Write(kFollowPointer, *kFollowPointer.firstRun);
        key.Write(kPictureWidth, DefaultImage().Width);
        key.Write(kPictureHeight, DefaultImage().Height);
        key.Write(kHideUntilClick, *kHideUntilClick.firstRun);
        pictureWidth = DefaultImage().Width;
        pictureHeight = DefaultImage().Height;
    }
    OnSettingsChosen();
    key.Write(kFirstRunDone, kOn);
}

// Once per user: the mark sits in the product's key, above every copy's.
void OverlayWindow::PresetsStep() {
    using namespace stored;
    ISettingsStore& store = app_.UsedServices().store;
    const StoredKey product(store, std::string(kProductKey));
    // Once this run has written them, a retry (the mark could not be stored: a file left by
    // another user, a folder in its place) must not write them again; the failed mark was
    // reported once, and the next start tries again.
    if (product.Read(kPresetsWritten) == kOn || presetsWrittenThisRun_) return;
    for (const Preset& preset : kPresets) {
        const StoredKey key(store, SettingsKeyOf(preset.name));
        key.Write(kIdleOpacity, preset.idleOpacity);
        key.Write(kPressedOpacity, preset.pressedOpacity);
        key.Write(kFollowPointer, preset.followPointer);
        key.Write(kPictureWidth, DefaultImage().Width);
        key.Write(kPictureHeight, DefaultImage().Height);
        key.Write(kHideUntilClick, preset.hideUntilClick);
    }
    presetsWrittenThisRun_ = true;
    product.Write(kPresetsWritten, kOn);
    // The page opens only once its mark is stored: where nothing can be stored, every start would
    // open it again. The mark that could not be stored was reported in its box.
    if (!app_.Unstored(std::string(kProductKey), std::string(kPresetsWritten.name)))
        app_.UsedServices().opener.Open(Unscramble(app_.UsedServices().firstStartAddress));
}

}  // namespace vp
