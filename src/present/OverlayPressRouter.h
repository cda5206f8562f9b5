#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/Control.h"
#include "core/MouseButtons.h"
#include "core/OverlayWindow.h"

namespace vp {

// The system's double-click time and the rectangle, centred on the first press, that the second
// must fall into, in the window system's pixels.
struct DoubleClickRule {
    std::uint32_t timeMs = 500;
    int width = 4;
    int height = 4;
};

// Where and when a press happened, for telling double-clicks.
struct PressMoment {
    int screenX = 0;
    int screenY = 0;
    std::uint32_t timeMs = 0;
};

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
//
// A press is the second of a double-click when it comes soon enough after the one before, of the
// same button, close enough to it on the screen (the system's double-click time and rectangle); a
// third press starts anew.
class OverlayPressRouter {
public:
    using DoubleClickRule = vp::DoubleClickRule;
    using PressMoment = vp::PressMoment;

    // The form must outlive the router.
    explicit OverlayPressRouter(const OverlayWindow& form, DoubleClickRule rule = {})
        : form_(form), rule_(rule) {}

    // Notes the controls as they lie now, with the buttons the model holds; run at every sync.
    void Remember();
    // A press of a button at a point, with the buttons that were held before it. Returns the
    // control it goes to (a left press's then holds the capture), or null when it reaches none.
    const Control* Press(int x, int y, MouseButton button, MouseButtons heldBefore);
    // Notes a press of a button and says whether it is the second of a double-click.
    bool SecondClick(MouseButton button, PressMoment moment);
    // The control the moves go to, or null.
    const Control* Captured() const { return captured_; }
    // A button came up; the capture ends once none is held.
    void Release(MouseButtons stillHeld) {
        if (stillHeld.Empty()) captured_ = nullptr;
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
    const DoubleClickRule rule_;
    const Control* captured_ = nullptr;
    // The controls as they last lay with each set of buttons held; empty until seen.
    std::array<Layers, MouseButtons::kSets> layersWhileHeld_;
    // The press a next one may make a double-click with.
    struct FirstClick {
        MouseButton button;
        PressMoment moment;
    };
    std::optional<FirstClick> firstClick_;
};

}  // namespace vp
