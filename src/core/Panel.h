#pragma once

#include "Colors.h"
#include "Control.h"

namespace vp {

// A hidden panel serves as an indicator: its caption names a key, its colour is the key's lit state.
class Panel : public Control {
public:
    Panel(std::string name, std::string caption) : Control(std::move(name)), Caption(std::move(caption)) {
        Visible = false;
    }

    std::string Caption;
    TColor Color = clBtnFace;

    bool IsLit() const { return Color == kLitColor; }
};

}  // namespace vp
