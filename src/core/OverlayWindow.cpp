#include "OverlayWindow.h"

#include <algorithm>
#include <exception>

#include "AboutWindow.h"
#include "Application.h"
#include "ExeBaseName.h"
#include "FollowPlacement.h"
#include "MousePicture.h"
#include "PictureLookup.h"
#include "SettingsWindow.h"
#include "StateImages.h"
#include "StoredSettings.h"

namespace vp {

namespace {

constexpr const char* kIdleImageHint =
    "One Click - you can Move the Image. \r\nDouble Click - Quit";
constexpr const char* kDefaultPictureFile = "img\\mouse-empty.png";

}  // namespace

OverlayWindow::OverlayWindow(Application& app) : Form("overlayWindow"), app_(app) {
    Caption = "Veltrane Pro 1.0";
    Border = BorderStyle::kNone;
    Style = FormStyle::kStayOnTop;
    AlphaBlend = true;
    AlphaBlendValue = 255;
    Color = kKeyColor;
    Left = 359;
    Top = 208;
    Width = 1359;
    Height = 650;

    for (int n = 1; n <= kStateImageCount; ++n) {
        auto image = std::make_unique<Image>("stateImage" + std::to_string(n));
        image->Width = 32;
        image->Height = 48;
        image->Visible = n == 1;
        image->Picture = DesignerPicture(n);
        stateImages_[static_cast<std::size_t>(n - 1)] = std::move(image);
    }
    IdleImage().Transparent = true;
    IdleImage().ShowHint = true;
    IdleImage().Hint = kIdleImageHint;
    defaultImage_.Width = 32;
    defaultImage_.Height = 48;
    defaultImage_.Picture = DefaultPicture();
    defaultImage_.Left = 68;
    defaultImage_.Top = 40;
    defaultImage_.AutoSize = true;
    for (auto& image : stateImages_) Adopt(*image);
    Adopt(defaultImage_);

    // No text until the caption tick names a key.
    keyCaption.Left = 108;
    keyCaption.Top = 14;
    keyCaption.Font.Name = "Tahoma";
    keyCaption.Font.Height = 11;
    Adopt(keyCaption);

    clickTimer.OnTimer = [this] { OnClickTick(); };
    followTimer.OnTimer = [this] { OnFollowTick(); };
    startupTimer.OnTimer = [this] { OnStartupTick(); };
    sizeTimer.OnTimer = [this] { OnSizeTick(); };
    captionTimer.OnTimer = [this] { OnCaptionTick(); };
    pressShownTimer.SetEnabled(false);
    pressShownTimer.OnTimer = [this] { OnPressShownTick(); };
    settingsItem.OnClick = [this] { OnSettingsChosen(); };
    aboutItem.OnClick = [this] { OnAboutChosen(); };
    homepageItem.OnClick = [this] { OnHomepageChosen(); };
    quitItem.OnClick = [this] { OnQuitChosen(); };
    trayIcon.Hint = "Veltrane 1.0";
    trayIcon.Icon = DrawTrayIcon();
    trayIcon.Visible = true;
}

std::string OverlayWindow::SettingsKey() const {
    return SettingsKeyOf(exeBaseName);
}

void OverlayWindow::OnCreate() {
    Services& s = app_.UsedServices();
    ColorKey = kKeyColor;

    // The name first: everything after it reads and writes the copy's own settings.
    exePath = s.process.ExecutablePath();
    exeBaseName = ExeBaseNameOf(exePath, s.rules);

    // Loaded from the last image down. A picture that cannot be used keeps its built-in copy and
    // is reported once creation is done: with OK the overlay goes on with the pictures that did
    // load and the stored size, and stores nothing; a size left unset would reach the Settings
    // window's fill as 0 and be stored as its minimum.
    std::exception_ptr pictureError;
    auto load = [&](Image& image, const std::string& file) {
        try {
            image.Picture = LoadProgramPicture(s.pictures, file, exePath, s.rules);
        } catch (...) {
            if (!pictureError) pictureError = std::current_exception();
        }
    };
    for (int n = kStateImageCount; n >= 1; --n) load(StateImage(n), std::string(StateImageFile(n)));
    load(DefaultImage(), kDefaultPictureFile);

    // A size that cannot be stored is reported once creation is done too: OK goes on at the
    // checked size, not with the window left at no size at all.
    std::exception_ptr storeError;
    try {
        ValidateStoredSize(!pictureError);
    } catch (...) {
        storeError = std::current_exception();
    }

    for (int n = 1; n <= kStateImageCount; ++n) StateImage(n).Stretch = true;
    for (int n = 1; n <= kStateImageCount; ++n) StateImage(n).Width = pictureWidth;
    for (int n = 1; n <= kStateImageCount; ++n) StateImage(n).Height = pictureHeight;
    IdleImage().BringToFront();
    for (int n = 2; n <= kStateImageCount; ++n) {
        StateImage(n).Left = 0;
        StateImage(n).Top = 0;
    }
    // The window first shows as it stays: at the picture's size and its opacity, never as it was
    // designed until the first ticks; BeforeFirstShow puts it beside the pointer.
    Width = pictureWidth;
    Height = pictureHeight + kCaptionStrip;
    const StoredKey key(s.store, SettingsKey());
    std::int32_t follow = key.Read(stored::kFollowPointer);
    // A first run stores its choice only at the start-up task's tick; it shows from the first
    // frame all the same.
    if (follow == ISettingsStore::kFailure && key.Read(stored::kFirstRunDone) != stored::kOn)
        follow = stored::FirstRunFollowPointer(exeBaseName);
    TakeFollowChoice(follow, true);
    TakeOpacity(false);
    if (pictureError) std::rethrow_exception(pictureError);
    if (storeError) std::rethrow_exception(storeError);
}

// The stored size is taken when it is in range; otherwise the default picture's size is used,
// given to the idle image and the window at once and stored (unless `mayStore` is false). Both
// sizes are in use before anything is stored, so a write that fails leaves none unset.
void OverlayWindow::ValidateStoredSize(bool mayStore) {
    const StoredKey key(app_.UsedServices().store, SettingsKey());
    const std::int32_t width = key.Read(stored::kPictureWidth);
    const bool widthTaken = stored::kPictureWidth.atStartup->Contains(width);
    if (widthTaken) {
        pictureWidth = width;
    } else {
        pictureWidth = DefaultImage().Width;
        IdleImage().Width = pictureWidth;
        Width = pictureWidth;
    }
    const std::int32_t height = key.Read(stored::kPictureHeight);
    const bool heightTaken = stored::kPictureHeight.atStartup->Contains(height);
    if (heightTaken) {
        pictureHeight = height;
    } else {
        pictureHeight = DefaultImage().Height;
        IdleImage().Height = pictureHeight;
        Height = pictureHeight;
    }
    if (!mayStore) return;
    if (!widthTaken) key.Write(stored::kPictureWidth, pictureWidth);
    if (!heightTaken) key.Write(stored::kPictureHeight, pictureHeight);
}

bool OverlayWindow::IsHeld(std::string_view keyName) {
    KeyServices& keys = app_.Keys();
    return keys.KeyIsDown(keys.KeyCodeOfName(std::string(keyName)));
}

void OverlayWindow::RaiseImage(int n) {
    Image& image = StateImage(n);
    image.Visible = true;
    image.BringToFront();
}

std::array<int, kInputCount> OverlayWindow::WatchedCodes() {
    KeyServices& keys = app_.Keys();
    std::array<int, kInputCount> codes{};
    for (std::size_t i = 0; i < kInputCount; ++i)
        codes[i] = keys.KeyCodeOfName(std::string(kWatchedKeyNames[i]));
    return codes;
}

bool OverlayWindow::HearInput() {
    const InputChanges changes = app_.UsedServices().input.TakeInputChanges();
    if (!changes.Any() || sessionLocked) return false;
    pressedSince_ |= changes.pressed;
    for (const int code : WatchedCodes())
        if (code >= 0 && code <= 255 && (changes.pressed[code] || changes.released[code]))
            return true;
    return false;
}

// Samples the watched inputs. A press heard since the last look counts as held even when it is up
// again, and whatever a press brought on screen stays there for kShortestPressShownMs: releases
// meanwhile change nothing, a new press shows at once together with it.
void OverlayWindow::OnClickTick() {
    if (sessionLocked) return;
    KeyServices& keys = app_.Keys();
    const std::array<int, kInputCount> codes = WatchedCodes();
    HeldInputs sampled;
    for (std::size_t i = 0; i < codes.size(); ++i) sampled.down[i] = keys.KeyIsDown(codes[i]);
    // After the sample: the presses heard while asking for it are in.
    pressedSince_ |= app_.UsedServices().input.TakeInputChanges().pressed;
    HeldInputs shown = sampled;
    bool pressed = false;
    for (std::size_t i = 0; i < codes.size(); ++i) {
        const bool heard = codes[i] >= 0 && codes[i] <= 255 && pressedSince_[codes[i]];
        if (heard || (sampled.down[i] && !downAtLastLook_.down[i])) pressed = true;
        if (heard) shown.down[i] = true;
    }
    pressedSince_.reset();
    downAtLastLook_ = sampled;
    // A press still within its time stays beside the new one: the parts of one chord may be
    // heard apart (a keyboard and a mouse report on their own), and each press keeps its time.
    const bool keeping = pressShownTimer.Enabled() || pressShownTimeDue_;
    if (pressed && keeping)
        for (std::size_t i = 0; i < shown.down.size(); ++i)
            shown.down[i] = shown.down[i] || held.down[i];
    if (pressed || !keeping) held = shown;
    pressShownTimeDue_ = pressShownTimeDue_ || pressed;
    const bool anyHeld = held.Any();

    constexpr std::size_t kButtonRows = 4;
    for (std::size_t r = 0; r < kButtonRows; ++r)
        if (kStateRows[r].Matches(held)) RaiseImage(kStateRows[r].image);

    TakeOpacity(anyHeld);

    for (std::size_t r = kButtonRows; r < kStateRows.size(); ++r)
        if (kStateRows[r].Matches(held)) RaiseImage(kStateRows[r].image);
}

void OverlayWindow::TakeOpacity(bool anyHeld) {
    std::int32_t opacity;
    if (app_.HideUntilClick() && !anyHeld)
        opacity = 1;  // nearly invisible, yet still on screen; no store read
    else
        opacity = StoredKey(app_.UsedServices().store, SettingsKey())
                      .Read(anyHeld ? stored::kPressedOpacity : stored::kIdleOpacity);
    // A read that fails for a moment (an editor rewriting the file, the file moved away) keeps the
    // opacity in use rather than showing the failure value's low byte.
    if (opacity != ISettingsStore::kFailure) AlphaBlendValue = AlphaOf(opacity);
}

void OverlayWindow::StartPressShownTime() {
    if (!pressShownTimeDue_) return;
    pressShownTimeDue_ = false;
    pressShownTimer.Restart();
}

// The last press has been on screen long enough: show what is held now.
void OverlayWindow::OnPressShownTick() {
    pressShownTimer.SetEnabled(false);
    OnClickTick();
}

void OverlayWindow::OnSessionLock(bool locked) {
    sessionLocked = locked;
    held = {};
    downAtLastLook_ = {};
    pressedSince_.reset();
    captionKeysHeld = {};
    keyCaption.Caption.clear();
    pressShownTimeDue_ = false;
    pressShownTimer.SetEnabled(false);
    for (const StateRow& row : kStateRows)
        if (row.Matches(held)) RaiseImage(row.image);
}

ScreenRect OverlayWindow::ShownRect() const {
    return {Left, Top, screenWidth > 0 ? screenWidth : Width,
            screenHeight > 0 ? screenHeight : Height};
}

bool OverlayWindow::MonitorsUnder(const ScreenRect& window, std::array<ScreenRect, 5>& monitors) {
    IKeyInput& input = app_.UsedServices().input;
    const int right = window.Right() - 1;
    const int bottom = window.Bottom() - 1;
    const int points[5][2] = {{window.left, window.top},
                              {right, window.top},
                              {window.left, bottom},
                              {right, bottom},
                              {window.left + window.width / 2, window.top + window.height / 2}};
    for (std::size_t i = 0; i < monitors.size(); ++i)
        if (!input.MonitorAt(points[i][0], points[i][1], monitors[i])) return false;
    return true;
}

// A window the user put partly off screen stays there while the monitors stay as they are; only a
// change of the monitors (a smaller screen, a monitor gone) that leaves it partly off them brings
// it back, so that it is never lost out of reach.
void OverlayWindow::KeepOnChangedMonitors() {
    const ScreenRect window = ShownRect();
    bool changed = false;
    std::array<ScreenRect, 5> monitors;
    if (monitorsSeen_) {
        if (!MonitorsUnder(monitorsSeen_->window, monitors)) {
            monitorsSeen_.reset();
            return;
        }
        changed = monitors != monitorsSeen_->monitors;
    }
    if (!monitorsSeen_ || !(monitorsSeen_->window == window)) {
        if (!MonitorsUnder(window, monitors)) {
            monitorsSeen_.reset();
            return;
        }
    }
    const bool whollyOnOne = std::any_of(monitors.begin(), monitors.end(),
                                         [&](const ScreenRect& m) { return WhollyOn(window, m); });
    if (changed && !whollyOnOne) {
        const FollowPlace place = OntoMonitor(window, monitors.back());
        Left = place.left;
        Top = place.top;
        // Looked at afresh at the next tick.
        monitorsSeen_.reset();
        return;
    }
    monitorsSeen_ = MonitorsSeen{window, monitors};
}

void OverlayWindow::OnFollowTick() {
    if (sessionLocked) return;
    if (!followActive) {
        KeepOnChangedMonitors();
        return;
    }
    monitorsSeen_.reset();
    int x = 0;
    int y = 0;
    IKeyInput& input = app_.UsedServices().input;
    if (!input.CursorPos(x, y)) return;
    // Kept on the pointer's monitor, so that clicks at its right and bottom edges show.
    ScreenRect monitor;
    const bool known = input.MonitorAt(x, y, monitor);
    const ScreenRect shown = ShownRect();
    const FollowPlace place = PlaceBesidePointer(x, y, shown.width, shown.height, kFollowOffset,
                                                 known ? &monitor : nullptr);
    Left = place.left;
    Top = place.top;
    Style = FormStyle::kStayOnTop;
    followTimer.SetInterval(FramePeriodMs(input.RefreshRateAt(x, y)));
}

// The window takes the size cached by the previous refresh; the store is read afterwards, so a new
// size reaches the images one refresh before the window.
void OverlayWindow::OnSizeTick() {
    const StoredKey key(app_.UsedServices().store, SettingsKey());
    const std::int32_t follow = key.Read(stored::kFollowPointer);
    Width = pictureWidth;
    Height = pictureHeight + kCaptionStrip;
    Border = BorderStyle::kNone;
    // A read that fails, or a size no Settings window could have stored, keeps the size in use: a
    // file rewritten in place or moved away for a moment must not blow the overlay up to the
    // screen's size. A height below the start-up minimum still applies until the next start.
    const std::int32_t width = key.Read(stored::kPictureWidth);
    const std::int32_t height = key.Read(stored::kPictureHeight);
    TakeFollowChoice(follow,
                     width != ISettingsStore::kFailure || height != ISettingsStore::kFailure);
    if (stored::kPictureWidth.setButton->range.Contains(width)) pictureWidth = width;
    if (stored::kPictureHeight.setButton->range.Contains(height)) pictureHeight = height;
    if (app_.SettingsVisible()) {
        for (int n = 1; n <= kStateImageCount; ++n) StateImage(n).Width = pictureWidth;
        for (int n = 1; n <= kStateImageCount; ++n) StateImage(n).Height = pictureHeight;
        // This tick reads the store again on its news (or polls, where none comes): the open
        // Settings window's boxes follow the store with it.
        app_.Settings().FollowStore();
    }
}

// Where the system keeps the pointer's place to itself, the stored choice waits for a system that
// tells it. A "followpointer" missing from settings that could be read counts as off; settings
// that could not be read at all (the file rewritten, moved away, unreadable, garbage for a while)
// keep following as it is, as they keep the opacity and the size.
void OverlayWindow::TakeFollowChoice(std::int32_t follow, bool settingsRead) {
    if (follow == ISettingsStore::kFailure && !settingsRead) return;
    followActive = follow == stored::kOn && app_.UsedServices().rules.pointerFollowable;
}

void OverlayWindow::BeforeFirstShow() {
    if (followActive) OnFollowTick();
}

void OverlayWindow::OnSettingsChosen() {
    app_.Settings().Open();
    Style = FormStyle::kNormal;
}

void OverlayWindow::OnAboutChosen() {
    app_.About().Show();
}

void OverlayWindow::OnHomepageChosen() {
    app_.UsedServices().opener.Open(app_.UsedServices().homepageAddress);
}

// Closing the main window ends the program; nothing is asked and nothing is saved.
void OverlayWindow::OnQuitChosen() {
    app_.Terminate();
}

void OverlayWindow::OnIdleImageDoubleClick() {
    app_.Terminate();
}

void OverlayWindow::OnIdleImagePress(MouseButton, ShiftState, int x, int y) {
    dragOriginX = x;
    dragOriginY = y;
}

// Moving the window moves the picture with it, so the pressed point stays under the pointer.
void OverlayWindow::OnIdleImageMove(ShiftState shift, int x, int y) {
    if (!shift.buttons.Has(MouseButton::kLeft)) return;
    Left = Left + x - dragOriginX;
    Top = Top + y - dragOriginY;
}

// Names a key held together with a watched button or modifier: a special key by its short caption,
// otherwise the highest character code whose key is held.
void OverlayWindow::OnCaptionTick() {
    if (!held.Any() || sessionLocked) {
        keyCaption.Caption.clear();
        return;
    }
    for (std::size_t k = 0; k < kCaptionKeys.size(); ++k)
        captionKeysHeld[k] = IsHeld(kCaptionKeys[k].keyName);

    const CaptionKey* first = nullptr;
    for (std::size_t k = 0; k < kCaptionKeys.size() && !first; ++k)
        if (captionKeysHeld[k]) first = &kCaptionKeys[k];
    if (first) {
        keyCaption.Caption = std::string(first->shortCaption);
    } else {
        KeyServices& keys = app_.Keys();
        for (int c = 1; c <= 150; ++c) {
            const std::string text(1, static_cast<char>(c));
            if (keys.KeyIsDown(keys.KeyCodeOfName(text))) keyCaption.Caption = text;
        }
    }
    keyCaption.Left = 5;
    keyCaption.Top = pictureHeight + 1;
    keyCaption.Show();
    keyCaption.BringToFront();
}

void OverlayWindow::SetCaptionStartupLook() {
    keyCaption.Font.Color = kWhite;
    keyCaption.Font.Bold = true;
    keyCaption.Font.Size = 12;
    keyCaption.Color = kGray;
}

}  // namespace vp
