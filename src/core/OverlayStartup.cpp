// The start-up task of the overlay, run once by the first tick of startupTimer.
#include <array>

#include "Application.h"
#include "ExeBaseName.h"
#include "OverlayWindow.h"
#include "SettingsWindow.h"

namespace vp {

namespace {

constexpr const char* kRootKey = "software\\VeltranePro 1.0\\";
// Marks that the preset copies got their settings: once per user.
constexpr const char* kPresetsWrittenValue = "presetswritten";

struct Preset {
    const char* name;
    std::int32_t noclick, onclick, followpointer, hideuntilclick;
};

constexpr std::array<Preset, 3> kPresets = {{
    {"VeltranePro 1", 100, 255, 1, 0},
    {"VeltranePro 2", 100, 255, 1, 1},
    {"VeltranePro 3", 255, 255, 0, 0},
}};

bool IsPresetName(const std::string& name) {
    for (const Preset& p : kPresets)
        if (name == p.name) return true;
    return false;
}

}  // namespace

// A write that fails raises out of here: the timer stays on and the task starts again at its next
// tick.
void OverlayWindow::OnStartupTick() {
    FirstRunStep();
    PresetsStep();
    SettingsWindow& settings = app_.Settings();
    settings.FillFromStore();
    SetCaptionStartupLook();
    settings.FillPictureSize();
    DefaultImage().Hide();
    startupTimer.SetEnabled(false);
}

void OverlayWindow::FirstRunStep() {
    ISettingsStore& store = app_.Svc().store;
    const std::string key = settingsKey();
    if (store.ReadInt(key, "firstime") == 1) return;
    if (!IsPresetName(exeBaseName)) {
        store.WriteInt(key, "noclick", 255);
        store.WriteInt(key, "onclick", 255);
        store.WriteInt(key, "followpointer", 1);
        store.WriteInt(key, "width", DefaultImage().Width);
        store.WriteInt(key, "height", DefaultImage().Height);
        store.WriteInt(key, "hideuntilclick", 0);
        pictureWidth = DefaultImage().Width;
        pictureHeight = DefaultImage().Height;
    }
    OnSettingsChosen();
    store.WriteInt(key, "firstime", 1);
}

void OverlayWindow::PresetsStep() {
    ISettingsStore& store = app_.Svc().store;
    if (store.ReadInt(kRootKey, kPresetsWrittenValue) == 1) return;
    for (const Preset& p : kPresets) {
        const std::string key = SettingsKeyOf(p.name);
        store.WriteInt(key, "noclick", p.noclick);
        store.WriteInt(key, "onclick", p.onclick);
        store.WriteInt(key, "followpointer", p.followpointer);
        store.WriteInt(key, "width", DefaultImage().Width);
        store.WriteInt(key, "height", DefaultImage().Height);
        store.WriteInt(key, "hideuntilclick", p.hideuntilclick);
    }
    app_.Svc().opener.Open(Unscramble(app_.Svc().firstStartAddress));
    store.WriteInt(kRootKey, kPresetsWrittenValue, 1);
}

}  // namespace vp
