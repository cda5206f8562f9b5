#pragma once

#include <string>

#include "Control.h"

namespace vp {

// A framed, captioned container; it has no behaviour of its own.
class GroupBox : public Control {
public:
    using Control::Control;
    std::string Caption;
};

}  // namespace vp
