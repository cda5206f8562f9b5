#pragma once

#include <string>

#include "Control.h"

namespace vp {

// A framed, captioned container; it has no behaviour of its own.
class GroupBox : public Control {
public:
    static constexpr ControlKind kKind = ControlKind::kGroup;
    explicit GroupBox(std::string name) : Control(kKind, std::move(name)) {}
    std::string Caption;
};

}  // namespace vp
