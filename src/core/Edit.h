#pragma once

#include "Control.h"

namespace vp {

// Setting Text runs nothing: typed text takes effect only through buttons.
class Edit : public Control {
public:
    using Control::Control;
    std::string Text;
};

}  // namespace vp
