#pragma once

#include "Control.h"

namespace vp {

// Setting Text runs nothing: typed text takes effect only through buttons.
class Edit : public Control {
public:
    static constexpr ControlKind kKind = ControlKind::kEdit;
    explicit Edit(std::string name) : Control(kKind, std::move(name)) {}
    std::string Text;
};

}  // namespace vp
