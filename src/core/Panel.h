#pragma once

#include "Colors.h"
#include "Control.h"

namespace vp {

// A bevelled container for other controls.
class Panel : public Control {
public:
    static constexpr ControlKind kKind = ControlKind::kPanel;
    Panel(std::string name, std::string caption)
        : Control(kKind, std::move(name)), Caption(std::move(caption)) {}

    std::string Caption;
    ColorValue Color = kButtonFaceColor;
};

}  // namespace vp
