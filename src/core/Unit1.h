#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Edit.h"
#include "Form.h"
#include "Image.h"
#include "KeyboardPanels.h"
#include "Label.h"
#include "MenuItem.h"
#include "Panel.h"
#include "ShiftState.h"
#include "Timer.h"
#include "TrayIcon.h"

namespace vp {

class Application;

// The overlay window: the stack of mouse pictures, the hidden indicator panels and the timers that
// drive the whole program.
class TForm1 : public Form {
public:
    static constexpr int kImageCount = 37;  // 36 state images and the default picture
    static constexpr int kCaptionStrip = 18;
    static constexpr int kFollowOffset = 5;

    explicit TForm1(Application& app);

    Image& ImageN(int n) { return *images_.at(static_cast<std::size_t>(n - 1)); }
    Image& Image1() { return ImageN(1); }
    Image& Image37() { return ImageN(37); }

    // Key colour: pixels of this colour are cut out of the window.
    std::optional<TColor> ColorKey;

    Label Label5{"Label5"};
    Edit Edit1{"Edit1"};
    Edit Edit2{"Edit2"};

    // The six watched inputs.
    Panel leftmouse{"leftmouse", "Left Mouse Button"};
    Panel middlemouse{"middlemouse", "Middle Mouse Button"};
    Panel rightmouse{"rightmouse", "Right Mouse Button"};
    Panel ctrl{"ctrl", "Ctrl"};
    Panel shift{"shift", "shift"};
    Panel alt{"alt", "Alt"};

    // The keys the caption under the picture can name.
    KeyboardPanels Keyboard;

    Timer Timer1{"Timer1", 50};
    Timer Timer2{"Timer2", 45};
    Timer Timer3{"Timer3", 100};
    Timer Timer4{"Timer4", 200};
    Timer Timer5{"Timer5", 200};

    MenuItem MenuItem1{"MenuItem1", "Settings"};
    MenuItem MenuItem2{"MenuItem2", "About"};
    MenuItem MenuItem3{"MenuItem3", "Homepage"};
    MenuItem MenuItem4{"MenuItem4", "Quit"};
    TrayIcon TrayIcon1;

    // Program-wide state kept by the overlay.
    std::string ExeBaseName;
    std::int32_t ImageWidth = 0;
    std::int32_t ImageHeight = 0;
    std::int32_t FollowActive = 0;
    // Where the last press on the idle picture was, in the picture's coordinates.
    std::int32_t DragOriginX = 0;
    std::int32_t DragOriginY = 0;

    std::string SettingsKey() const;

    void FormCreate();
    void LightIndicator(Panel& panel);
    void Timer1Timer();
    void Timer2Timer();
    void Timer4Timer();
    void Timer5Timer();
    // The start-up task: first-run defaults, the preset copies, filling the Settings window.
    void Timer3Timer();
    // White bold text on grey, given to the caption once start-up is done.
    void SetCaptionStartupLook();
    // The Settings command: shows the Settings window and lets it come in front of the overlay.
    void MenuItem1Click();
    void MenuItem2Click();
    void MenuItem3Click();
    void MenuItem4Click();

    // The idle picture doubles as a handle: drag it with the left button, double-click to quit.
    void Image1MouseDown(MouseButton button, ShiftState shift, int x, int y);
    void Image1MouseMove(ShiftState shift, int x, int y);
    void Image1DblClick();

private:
    void FirstRunStep();
    void PresetsStep();
    bool AnyWatchedLit() const;
    void SelectImage(int n);
    void CheckStoredSize();

    Application& app_;
    std::array<std::unique_ptr<Image>, kImageCount> images_;
};

}  // namespace vp
