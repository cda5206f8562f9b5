#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "CaptionKeys.h"
#include "Form.h"
#include "HeldInputs.h"
#include "Image.h"
#include "Label.h"
#include "MenuItem.h"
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
    std::optional<TColor> ColorKey;

    Label keyCaption{"keyCaption"};

    // The watched inputs as the last click display tick found them.
    HeldInputs held;
    // The caption keys as the last caption tick found them, in the order of kCaptionKeys.
    std::array<bool, kCaptionKeys.size()> captionKeysHeld{};

    Timer clickTimer{"clickTimer", 50};
    Timer followTimer{"followTimer", 45};
    Timer startupTimer{"startupTimer", 100};
    Timer sizeTimer{"sizeTimer", 200};
    Timer captionTimer{"captionTimer", 200};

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
    // Where the last press on the idle picture was, in the picture's coordinates.
    std::int32_t dragOriginX = 0;
    std::int32_t dragOriginY = 0;

    std::string settingsKey() const;

    // Loads the pictures, learns the executable's name and checks the stored picture size.
    void OnCreate();
    void OnClickTick();
    void OnFollowTick();
    void OnSizeTick();
    void OnCaptionTick();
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
    void RaiseImage(int n);
    void ValidateStoredSize();

    Application& app_;
    bool presetsWrittenThisRun_ = false;
    std::array<std::unique_ptr<Image>, kStateImageCount> stateImages_;
    Image defaultImage_{"defaultImage"};
};

}  // namespace vp
