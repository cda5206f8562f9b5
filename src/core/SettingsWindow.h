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
class SettingsWindow : public Form {
public:
    explicit SettingsWindow(Application& app);

    // Where a control sits: in a group box, in the panel, or straight on the window (container null).
    struct Placement {
        Control* control;
        Control* container;
    };

    GroupBox transparencyGroup{"transparencyGroup"};
    Label idleOpacityLabel{"idleOpacityLabel"};
    Label idleOpacityRangeLabel{"idleOpacityRangeLabel"};
    Edit idleOpacityEdit{"idleOpacityEdit"};
    ScrollBar idleOpacityBar{"idleOpacityBar", 0, 255, 100};
    Button setOpacityButton{"setOpacityButton"};
    Label pressedOpacityLabel{"pressedOpacityLabel"};
    Label pressedOpacityRangeLabel{"pressedOpacityRangeLabel"};
    Edit pressedOpacityEdit{"pressedOpacityEdit"};
    ScrollBar pressedOpacityBar{"pressedOpacityBar", 0, 255, 200};

    GroupBox sizeGroup{"sizeGroup"};
    Label widthLabel{"widthLabel"};
    Edit widthEdit{"widthEdit"};
    ScrollBar widthBar{"widthBar", 10, 700, 32};
    Button setSizeButton{"setSizeButton"};
    Label heightLabel{"heightLabel"};
    Edit heightEdit{"heightEdit"};
    ScrollBar heightBar{"heightBar", 10, 700, 64};

    Panel optionsPanel{"optionsPanel", ""};
    CheckBox followCheck{"followCheck"};
    CheckBox hideUntilClickCheck{"hideUntilClickCheck"};

    // The view centres the window on the desktop the first time it shows it, and keeps its place after.
    bool CenterOnFirstShow = true;

    // Every control in design order; a container always comes before what it holds.
    const std::vector<Placement>& Controls() const { return controls_; }
    // The group box or panel holding the control, or null when it sits on the window itself.
    Control* ContainerOf(const Control& control) const;

    // Filling from the store at start-up; step 7 takes the picture size in use, not a fresh read.
    void FillFromStore();
    void FillPictureSize();

    // Shows the overlay at the chosen opacity (idle one while following is ticked, pressed one
    // otherwise) until the next click display tick.
    void PreviewOpacity();

    void OnIdleOpacityBarChange();
    void OnPressedOpacityBarChange();
    void OnWidthBarChange();
    void OnHeightBarChange();
    void OnSetOpacityClick();
    void OnSetSizeClick();
    void OnFollowCheckChange();
    void OnHideUntilClickCheckChange();
    void OnWindowClose();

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
