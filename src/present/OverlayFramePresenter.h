#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "ArgbImage.h"
#include "FormCompositor.h"
#include "OverlayPressRouter.h"
#include "OverlayShape.h"
#include "TextPainter.h"
#include "core/OverlayWindow.h"

namespace vp {

// What the view's window system tells about the screen the overlay is on.
struct OverlayScreen {
    // The whole desktop, in the form's units.
    int desktopWidth = 16384;
    int desktopHeight = 16384;
    // Device pixels a unit of the form's sizes: what the picture is drawn at.
    double scale = 1.0;
    // The window system's pixels a unit, where they are not device pixels: 1 on a system that
    // places windows in logical pixels and scales their pictures itself (Wayland). 0: the scale.
    double windowScale = 0;
    // Whether something blends the window's opacity (otherwise the shape shows it).
    bool opacityShows = true;
};

// The overlay window as it is to be on screen.
struct OverlayFrame {
    bool visible = false;
    // The place, in the window system's pixels.
    int left = 0;
    int top = 0;
    // The size in the form's units, at most the desktop's, in the window system's pixels, and of
    // the picture in device pixels.
    int width = 0;
    int height = 0;
    int windowWidth = 0;
    int windowHeight = 0;
    int deviceWidth = 0;
    int deviceHeight = 0;
    double scale = 1.0;
    // The window system's pixels a unit (for places of the pointer on the window).
    double windowScale = 1.0;
    std::uint8_t alpha = 255;
    bool onTop = false;
    bool clicksThrough = false;
    std::optional<ColorValue> colorKey;
    // The opacity the shape is cut for: 255 where the window system blends the opacity itself.
    std::uint8_t shapeAlpha = 255;
};

// What a frame changed since the one before: each item the view must apply.
struct OverlayFrameChanges {
    bool visible = false;  // shown or hidden
    bool size = false;     // the size or the scale
    bool place = false;
    bool alpha = false;
    bool onTop = false;
    bool clicksThrough = false;
    bool colorKey = false;
    bool picture = false;  // drawn anew: to be painted
    bool shape = false;    // to be cut anew (OverlayFramePresenter::Shape)
    // A press's shortest time on screen is counted from when it is there: paint at once and wait
    // until the window system has carried the frame out.
    bool pressShown = false;

    bool Any() const {
        return visible || size || place || alpha || onTop || clicksThrough || colorKey || picture ||
               shape;
    }
};

// The overlay's window as both toolkits show it: the frame to show for the model, what changed
// since the last one, its picture and shape, and where the pointer's presses go. The view applies
// each change with its toolkit's calls.
//
// A view's window starts hidden, with the stay-on-top of the form's style when the presenter is
// made; the first frame brings every other item.
class OverlayFramePresenter {
public:
    using PressMoment = OverlayPressRouter::PressMoment;

    // The form and the painter must outlive the presenter.
    OverlayFramePresenter(OverlayWindow& form, TextPainter& text,
                          FormCompositor::ColorLookup colorOf = &ArgbOf,
                          OverlayPressRouter::DoubleClickRule doubleClick = {});

    // The next frame for the model as it is now; returns what changed since the last. The model
    // learns the window's size on screen (following the pointer places it by that).
    OverlayFrameChanges Next(const OverlayScreen& screen);
    // Tells the model the window's size on screen for the form as it is now, without a frame:
    // placed by it before its first frame, the window shows where it stays.
    void Measure(const OverlayScreen& screen);
    const OverlayFrame& Frame() const { return frame_; }
    // The picture of the last frame, Frame().deviceWidth x Frame().deviceHeight.
    const ArgbImage& Picture() const { return compositor_.Picture(); }
    // The window's shape for the last frame.
    OverlayShape Shape() const {
        return OverlayShape::Of(Picture(), frame_.colorKey, frame_.shapeAlpha);
    }

    // Which of the idle picture's handlers a press reaches.
    struct Reach {
        bool press = false;
        bool doubleClick = false;
    };
    // A press at a point of the window (the form's units) with the buttons held before it, and
    // where and when on the screen it happened (for telling a double-click).
    Reach Press(int x, int y, MouseButton button, MouseButtons heldBefore, PressMoment moment);
    // Whether the pointer's moves go to the idle picture (it is being dragged).
    bool MovesReachIdleImage() const { return router_.IsIdleImage(router_.Captured()); }
    // Whether the window holds the pointer: a press reached a control and a button is still down.
    bool HoldsPointer() const { return router_.Captured() != nullptr; }
    void Release(MouseButtons stillHeld) { router_.Release(stillHeld); }
    // The window system took the pointer away.
    void Drop() { router_.Drop(); }
    // The hint at a point of the window, empty for none.
    std::string HintAt(int x, int y) const { return router_.HintAt(x, y); }

    struct Point {
        int x = 0;
        int y = 0;
    };
    // A point on the screen, in the window system's pixels, in the idle picture's coordinates:
    // from the model's place, so that a drag moves the window by what the pointer moved.
    Point InIdleImage(double screenX, double screenY, double scale) const;

private:
    OverlayWindow& form_;
    FormCompositor compositor_;
    OverlayPressRouter router_;
    OverlayFrame frame_;
    bool first_ = true;
};

}  // namespace vp
