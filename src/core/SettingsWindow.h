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
#include "StoredSettings.h"

namespace vp {

class Application;

// The Settings window. Every change is stored at once; the overlay's timers pick it up.
class SettingsWindow : public Form {
public:
    explicit SettingsWindow(Application& app);

    // Where a control sits: in a group box, in the panel, or on the window itself (container null).
    struct Placement {
        Control* control;
        Control* container;
    };

    GroupBox transparencyGroup{"transparencyGroup"};
    Label idleOpacityLabel{"idleOpacityLabel"};
    Label idleOpacityRangeLabel{"idleOpacityRangeLabel"};
    Edit idleOpacityEdit{"idleOpacityEdit"};
    ScrollBar idleOpacityBar{"idleOpacityBar", SetRange(stored::kIdleOpacity).min,
                             SetRange(stored::kIdleOpacity).max, 100};
    Button setOpacityButton{"setOpacityButton"};
    Label pressedOpacityLabel{"pressedOpacityLabel"};
    Label pressedOpacityRangeLabel{"pressedOpacityRangeLabel"};
    Edit pressedOpacityEdit{"pressedOpacityEdit"};
    ScrollBar pressedOpacityBar{"pressedOpacityBar", SetRange(stored::kPressedOpacity).min,
                                SetRange(stored::kPressedOpacity).max, 200};

    GroupBox sizeGroup{"sizeGroup"};
    Label widthLabel{"widthLabel"};
    Edit widthEdit{"widthEdit"};
    ScrollBar widthBar{"widthBar", SetRange(stored::kPictureWidth).min,
                       SetRange(stored::kPictureWidth).max, 32};
    Button setSizeButton{"setSizeButton"};
    Label heightLabel{"heightLabel"};
    Edit heightEdit{"heightEdit"};
    ScrollBar heightBar{"heightBar", SetRange(stored::kPictureHeight).min,
                        SetRange(stored::kPictureHeight).max, 64};

    Panel optionsPanel{"optionsPanel", ""};
    CheckBox followCheck{"followCheck"};
    CheckBox hideUntilClickCheck{"hideUntilClickCheck"};

    // The view centres the window on the desktop when it first shows it, and keeps its place after.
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
    static constexpr Range SetRange(const StoredValue& value) { return value.setButton->range; }

    void Place(Control& control, Control* container, int left, int top, int width, int height);
    // The running copy's key, with the names spelt as this window spells them.
    StoredKey Key() const;
    // Stores the edit box's number when it lies in the Set button's range, else its fallback (shown
    // in the box too), and moves the bar to what was stored. Text that is no number raises.
    void StoreFromEdit(Edit& edit, ScrollBar& bar, const StoredValue& value);

    Application& app_;
    std::vector<Placement> controls_;
};

}  // namespace vp
