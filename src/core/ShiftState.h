#pragma once

namespace vp {

// The buttons and modifiers held at a mouse event.
struct ShiftState {
    bool left = false;
    bool right = false;
    bool middle = false;
    bool ctrl = false;
    bool shift = false;
    bool alt = false;
};

enum class MouseButton { kLeft, kRight, kMiddle };

}  // namespace vp
