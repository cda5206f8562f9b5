#pragma once

#include <cstdint>
#include <vector>

#include "Button.h"
#include "CheckBox.h"
#include "Edit.h"
#include "Form.h"
#include "GroupBox.h"
#include "Label.h"
#include "Panel.h"
#include "ScrollBar.h"

namespace vp {

class Application;

// The Settings window. Every change is written to the store at once; the overlay's timers pick it up.
class TForm2 : public Form {
public:
    explicit TForm2(Application& app);

    // Where a control sits: in a group box, in the panel, or straight on the window (container null).
    struct Placement {
        Control* control;
        Control* container;
    };

    GroupBox GroupBox1{"GroupBox1"};
    Label Label1{"Label1"};
    Label Label3{"Label3"};
    Edit Edit1{"Edit1"};
    ScrollBar ScrollBar1{"ScrollBar1", 0, 255, 100};
    Button Button1{"Button1"};
    Label Label2{"Label2"};
    Label Label6{"Label6"};
    Edit Edit2{"Edit2"};
    ScrollBar ScrollBar2{"ScrollBar2", 0, 255, 200};

    GroupBox GroupBox2{"GroupBox2"};
    Label Label4{"Label4"};
    Edit Edit3{"Edit3"};
    ScrollBar ScrollBar3{"ScrollBar3", 10, 700, 32};
    Button Button2{"Button2"};
    Label Label5{"Label5"};
    Edit Edit4{"Edit4"};
    ScrollBar ScrollBar4{"ScrollBar4", 10, 700, 64};

    Panel Panel1{"Panel1", ""};
    CheckBox CheckBox1{"CheckBox1"};
    CheckBox CheckBox2{"CheckBox2"};

    // The view centres the window on the desktop the first time it shows it, and keeps its place after.
    bool CenterOnFirstShow = true;

    // Every control in design order; a container always comes before what it holds.
    const std::vector<Placement>& Controls() const { return controls_; }
    // The group box or panel holding the control, or null when it sits on the window itself.
    Control* ContainerOf(const Control& control) const;

    // Filling from the store at start-up; step 7 takes the picture size in use, not a fresh read.
    void StartupFillSteps1To6();
    void StartupFillStep7();

    // Shows the overlay at the chosen opacity (idle one while following is ticked, pressed one
    // otherwise) until the next click display tick.
    void PreviewOpacity();

    void ScrollBar1Change();
    void ScrollBar2Change();
    void ScrollBar3Change();
    void ScrollBar4Change();
    void Button1Click();
    void Button2Click();
    void CheckBox1Change();
    void CheckBox2Change();
    void FormClose();

private:
    void Place(Control& control, Control* container, int left, int top, int width, int height);
    std::int32_t Read(const char* name);
    void Write(const char* name, std::int32_t value);
    // Stores the edit box's number when it lies in the range, else the fallback (shown in the box
    // too), and moves the bar to what was stored. Text that is no number raises.
    void StoreFromEdit(Edit& edit, ScrollBar& bar, const char* name, std::int32_t min, std::int32_t max,
                       std::int32_t fallback);

    Application& app_;
    std::vector<Placement> controls_;
};

}  // namespace vp
