#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "CaptionKeys.h"
#include "Form.h"
#include "FramePacing.h"
#include "HeldInputs.h"
#include "Image.h"
#include "Label.h"
#include "MenuItem.h"
#include "ScreenRect.h"
#include "ShiftState.h"
#include "Timer.h"
#include "TrayIcon.h"

namespace vp {

class Application;

// The overlay: the stack of mouse pictures with the key caption under them, the tray icon and the
// timers that drive the whole program.
class OverlayWindow : public Form {
public:
    static constexpr int kStateImageCount = 36;
    static constexpr int kCaptionStrip = 18;
    static constexpr int kFollowOffset = 5;
    // A press shows for at least this long, however short it was: a tap lasts a few
    // milliseconds, which no recording at 30 frames a second would show.
    static constexpr int kShortestPressShownMs = 100;

    explicit OverlayWindow(Application& app);

    // The state pictures 1..36 (1 is the idle one), stacked over each other.
    Image& StateImage(int n) { return *stateImages_.at(static_cast<std::size_t>(n - 1)); }
    const Image& StateImage(int n) const {
        return *stateImages_.at(static_cast<std::size_t>(n - 1));
    }
    Image& IdleImage() { return StateImage(1); }
    // The picture shown until start-up is done; its natural size is the fallback picture size.
    Image& DefaultImage() { return defaultImage_; }

    // Key colour: pixels of this colour are cut out of the window.
    std::optional<ColorValue> ColorKey;

    Label keyCaption{"keyCaption"};

    // The watched inputs as the click display shows them: held at its last tick, or pressed since
    // the tick before, or kept on screen from a press less than kShortestPressShownMs ago.
    HeldInputs held;
    // The caption keys as the last caption tick found them, in the order of kCaptionKeys.
    std::array<bool, kCaptionKeys.size()> captionKeysHeld{};

    Timer clickTimer{"clickTimer", 50};
    // Once per frame of the display under the pointer: a move is never drawn later than the
    // frame after it, and no frame draws two.
    Timer followTimer{"followTimer", FramePeriodMs(0)};
    Timer startupTimer{"startupTimer", 100};
    Timer sizeTimer{"sizeTimer", 200};
    Timer captionTimer{"captionTimer", 200};
    // Runs once when a press has been on screen for kShortestPressShownMs; off meanwhile.
    Timer pressShownTimer{"pressShownTimer", kShortestPressShownMs};

    MenuItem settingsItem{"settingsItem", "Settings"};
    MenuItem aboutItem{"aboutItem", "About"};
    MenuItem homepageItem{"homepageItem", "Homepage"};
    MenuItem quitItem{"quitItem", "Quit"};
    TrayIcon trayIcon;

    // The running executable, and its file name without folder and suffix, which names the
    // settings.
    std::string exePath;
    std::string exeBaseName;
    // The size of the state pictures in use.
    std::int32_t pictureWidth = 0;
    std::int32_t pictureHeight = 0;
    bool followActive = false;
    // While the session is locked the overlay shows nothing and its ticks read no key, no button
    // and no pointer.
    bool sessionLocked = false;
    // The window's size on screen in the window system's pixels, as a view last gave it: a
    // desktop that scales windows shows Width x Height larger. 0 until a view tells.
    std::int32_t screenWidth = 0;
    std::int32_t screenHeight = 0;
    // Where the last press on the idle picture was, in the picture's coordinates.
    std::int32_t dragOriginX = 0;
    std::int32_t dragOriginY = 0;

    std::string SettingsKey() const;

    // Loads the pictures, learns the executable's name and checks the stored picture size.
    void OnCreate();
    // Once the views know the window's size on screen, before it first shows: a window that
    // follows the pointer goes beside it, so that the first frame is where it stays.
    void BeforeFirstShow();
    void OnClickTick();
    void OnFollowTick();
    void OnSizeTick();
    void OnCaptionTick();
    void OnPressShownTick();
    // The session was locked or unlocked: whatever was held is forgotten, so that nothing of it
    // shows at the unlock.
    void OnSessionLock(bool locked);
    // Takes in the presses and releases the platform heard since it was last asked. True when a
    // watched input is among them, so that the click display should look at once.
    bool HearInput();
    // After a tick's changes are on screen: a press it showed is counted from now on.
    void StartPressShownTime();
    // A press has just been brought on screen and its time is about to start.
    bool PressShownTimeDue() const { return pressShownTimeDue_; }
    // The start-up task: first-run defaults, the preset copies, filling the Settings window.
    void OnStartupTick();
    // White bold text on grey, given to the caption once start-up is done.
    void SetCaptionStartupLook();
    // The Settings command: shows the Settings window and lets it come in front of the overlay.
    void OnSettingsChosen();
    void OnAboutChosen();
    void OnHomepageChosen();
    void OnQuitChosen();

    // The idle picture doubles as a handle: drag it with the left button, double-click to quit.
    void OnIdleImagePress(MouseButton button, ShiftState shift, int x, int y);
    void OnIdleImageMove(ShiftState shift, int x, int y);
    void OnIdleImageDoubleClick();

private:
    void FirstRunStep();
    void PresetsStep();
    bool IsHeld(std::string_view keyName);
    std::array<int, kInputCount> WatchedCodes();
    void RaiseImage(int n);
    void ValidateStoredSize(bool mayStore);
    // The opacity for the stored settings, with something held or not.
    void TakeOpacity(bool anyHeld);
    // Follows the pointer or not, as the stored "followpointer" says; `settingsRead` tells
    // whether any of the copy's settings could be read with it.
    void TakeFollowChoice(std::int32_t follow, bool settingsRead);
    // The window's rectangle as the screen shows it.
    ScreenRect ShownRect() const;
    // With following off: once the monitors under the window have changed and left it no longer
    // wholly on one, it goes wholly onto the monitor nearest its centre.
    void KeepOnChangedMonitors();
    // The monitors at the window's four corner pixels and at its centre, in that order; false
    // where the platform cannot tell.
    bool MonitorsUnder(const ScreenRect& window, std::array<ScreenRect, 5>& monitors);

    Application& app_;
    bool presetsWrittenThisRun_ = false;
    // Codes heard going down since the click display last looked, and the watched inputs it found
    // down then: a press is an input pressed since, or down now and not then.
    std::bitset<256> pressedSince_;
    HeldInputs downAtLastLook_;
    bool pressShownTimeDue_ = false;
    // Where the window stood at the last follow tick with following off, and the monitors found
    // under it then: asked again at the same points, they tell whether the monitors changed,
    // whatever moved or resized the window since.
    struct MonitorsSeen {
        ScreenRect window;
        std::array<ScreenRect, 5> monitors;
    };
    std::optional<MonitorsSeen> monitorsSeen_;
    std::array<std::unique_ptr<Image>, kStateImageCount> stateImages_;
    Image defaultImage_{"defaultImage"};
};

}  // namespace vp
