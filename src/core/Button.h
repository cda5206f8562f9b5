#pragma once

#include <functional>

#include "Control.h"

namespace vp {

class Button : public Control {
public:
    static constexpr ControlKind kKind = ControlKind::kButton;
    explicit Button(std::string name) : Control(kKind, std::move(name)) {}
    std::string Caption;
    std::function<void()> OnClick;

    void Click() {
        if (OnClick) OnClick();
    }
};

}  // namespace vp
