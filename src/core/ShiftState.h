#pragma once

#include "MouseButtons.h"

namespace vp {

// The buttons and modifiers held at a mouse event.
struct ShiftState {
    MouseButtons buttons;
    bool ctrl = false;
    bool shift = false;
    bool alt = false;
};

}  // namespace vp
