#pragma once

#include <functional>

#include "Control.h"

namespace vp {

// Changing the state, from code or by the user, runs OnChange at once; setting the same state runs
// nothing.
class CheckBox : public Control {
public:
    static constexpr ControlKind kKind = ControlKind::kCheck;
    explicit CheckBox(std::string name) : Control(kKind, std::move(name)) {}
    std::string Caption;
    std::function<void()> OnChange;

    bool Checked() const { return checked_; }
    void SetChecked(bool checked) {
        if (checked == checked_) return;
        checked_ = checked;
        if (OnChange) OnChange();
    }

private:
    bool checked_ = false;
};

}  // namespace vp
