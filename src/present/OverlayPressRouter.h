#pragma once

#include <array>
#include <string>
#include <vector>

#include "core/Control.h"
#include "core/HeldInputs.h"
#include "core/OverlayWindow.h"
#include "core/ShiftState.h"

namespace vp {

// Which of the overlay's controls a press, a move and the hint reach, the same for every toolkit.
// Points are in the window's coordinates (the model's units).
//
// The click display may already have raised the pressed button's picture when the toolkit hands
// the press over (the tick reads the buttons on a channel of its own), so a press is judged
// against the pictures as they lay with the buttons held before it. The control a press reaches
// keeps every further press and move until all buttons are up: a second button pressed during a
// drag neither stops the drag nor lands on the picture it brings up. Only the left button, the
// one that drags, takes the pointer so: a left press after a right one on the picture is judged
// like any other, against the right button's picture in front.
class OverlayPressRouter {
public:
    // Mouse buttons as bits of a set.
    using Buttons = unsigned;
    static constexpr Buttons kNoButton = 0;
    static constexpr Buttons kLeftButton = 1;
    static constexpr Buttons kMiddleButton = 2;
    static constexpr Buttons kRightButton = 4;
    static Buttons ButtonsOf(bool left, bool middle, bool right) {
        return (left ? kLeftButton : 0) | (middle ? kMiddleButton : 0) | (right ? kRightButton : 0);
    }
    static Buttons ButtonsOf(const HeldInputs& held) {
        return ButtonsOf(held[kLeft], held[kMiddle], held[kRight]);
    }
    static Buttons ButtonOf(MouseButton button);

    // The form must outlive the router.
    explicit OverlayPressRouter(const OverlayWindow& form) : form_(form) {}

    // Notes the controls as they lie now, with the buttons the model holds; run at every sync.
    void Remember();
    // A press of a button at a point, with the buttons that were held before it. Returns the
    // control it goes to (a left press's then holds the capture), or null when it reaches none.
    const Control* Press(int x, int y, MouseButton button, Buttons heldBefore);
    // The control the moves go to, or null.
    const Control* Captured() const { return captured_; }
    // A button came up; the capture ends once none is held.
    void Release(Buttons stillHeld) {
        if (stillHeld == kNoButton) captured_ = nullptr;
    }
    // The window system took the pointer away.
    void Drop() { captured_ = nullptr; }
    // The hint to show at a point, empty for none: the idle picture's, where it is in front.
    std::string HintAt(int x, int y) const;

    bool IsIdleImage(const Control* control) const { return control == &IdleImage(); }

private:
    struct Layer {
        const Control* control;
        bool visible;
    };
    using Layers = std::vector<Layer>;
    Layers CurrentLayers() const;
    // The topmost visible control at a point, or null.
    static const Control* ControlAt(const Layers& layers, int x, int y);
    const Control& IdleImage() const { return form_.StateImage(1); }

    const OverlayWindow& form_;
    const Control* captured_ = nullptr;
    // The controls as they last lay with each set of buttons held; empty until seen.
    std::array<Layers, 8> layersWhileHeld_;
};

}  // namespace vp
