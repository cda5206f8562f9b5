#pragma once

#include <functional>

#include "Control.h"

namespace vp {

class Button : public Control {
public:
    using Control::Control;
    std::string Caption;
    std::function<void()> OnClick;

    void Click() {
        if (OnClick) OnClick();
    }
};

}  // namespace vp
