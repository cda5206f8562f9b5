#pragma once

#include <array>
#include <cstdint>
#include <string>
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
    // Why the Follow box is greyed, where the system cannot tell where the pointer is; one of the
    // window's controls only there.
    Label followNote{"followNote"};

    // The view centres the window on the desktop when it first shows it, and keeps its place after.
    bool CentreOnFirstShow = true;

    // Every control in design order; a container always comes before what it holds.
    const std::vector<Placement>& Controls() const { return controls_; }
    // The group box or panel holding the control, or null when it sits on the window itself.
    Control* ContainerOf(const Control& control) const;

    // Filling from the store at start-up; step 7 takes the picture size in use, not a fresh read.
    void FillFromStore();
    void FillPictureSize();
    // Whether the start-up fill is done.
    bool Filled() const { return filled_; }

    // The Settings command. A hidden window first shows what is stored now, check boxes included
    // (quietly: showing stores nothing), dropping what was typed and never set before it was
    // closed; a window already open stays as the user has it.
    void Open();
    // Once the start-up fill is done: every bar, and every edit box the user has not typed in
    // since its group's last Set, shows the stored value, so that a Set writes back only what
    // the user typed. An opacity the bar cannot show (a missing value) leaves its box and bar as
    // they are; a picture size no Set could store shows the size in use, which it keeps. Nothing
    // is stored and no handler runs: the bars move quietly.
    void FollowStore();
    // True while the box holds text the user typed since its group's last Set: text other than
    // what the window last put there itself.
    bool Typed(const Edit& edit) const;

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

    // An edit box with its bar and the value both show.
    struct Field {
        Edit& edit;
        ScrollBar& bar;
        const StoredValue& value;
        // What the window last put into the box, or what a Set took from it.
        std::string shown;
    };
    Field& FieldOf(const Edit& edit);
    const Field& FieldOf(const Edit& edit) const;
    // Puts text into the box as the window's own, not the user's.
    void Put(Edit& edit, std::string text);
    void ShowStored(Field& field, bool dropTyping);
    void ShowStored(CheckBox& box, const StoredValue& value);

    Application& app_;
    std::vector<Placement> controls_;
    std::array<Field, 4> fields_;
    // The start-up fill has run to its end: until then the fill, not a refresh, moves the bars,
    // and so repairs missing values through their handlers.
    bool filled_ = false;
};

}  // namespace vp
