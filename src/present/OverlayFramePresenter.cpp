#include "OverlayFramePresenter.h"

#include <algorithm>
#include <cmath>

#include "core/CaptionKeys.h"
#include "core/ClickThrough.h"

namespace vp {

namespace {

// A window larger than the whole desktop shows nothing more and would only cost memory; a stored
// size far out of range must not reach the window system (X sizes are 16-bit) either.
int Side(int v, int desktop) {
    return std::clamp(v, 1, std::max(desktop, 1));
}

}  // namespace

OverlayFramePresenter::OverlayFramePresenter(OverlayWindow& form, TextPainter& text,
                                             FormCompositor::ColorLookup colorOf,
                                             OverlayPressRouter::DoubleClickRule doubleClick)
    : form_(form), compositor_(text, colorOf), router_(form, doubleClick) {
    frame_.onTop = form.Style == FormStyle::kStayOnTop;
    // The caption's font is designed larger than the strip under a picture of the default width:
    // every caption of the table fits it, in one size, at any scale.
    std::vector<std::string> captions;
    for (const CaptionKey& key : kCaptionKeys) captions.emplace_back(key.shortCaption);
    compositor_.FitLabelsTo(std::move(captions));
}

OverlayFrameChanges OverlayFramePresenter::Next(const OverlayScreen& screen) {
    OverlayFrame now;
    // Nothing of the overlay shows on a locked screen, whatever is stacked above it.
    now.visible = form_.Visible && !form_.sessionLocked;
    now.left = form_.Left;
    now.top = form_.Top;
    now.width = Side(form_.Width, screen.desktopWidth);
    now.height = Side(form_.Height, screen.desktopHeight);
    now.scale = screen.scale;
    now.deviceWidth = FormCompositor::DeviceSide(now.width, now.scale);
    now.deviceHeight = FormCompositor::DeviceSide(now.height, now.scale);
    now.windowScale = screen.windowScale > 0 ? screen.windowScale : screen.scale;
    now.windowWidth = FormCompositor::DeviceSide(now.width, now.windowScale);
    now.windowHeight = FormCompositor::DeviceSide(now.height, now.windowScale);
    now.alpha = form_.AlphaBlend ? form_.AlphaBlendValue : 255;
    now.onTop = form_.Style == FormStyle::kStayOnTop;
    now.clicksThrough = LetsClicksThrough(form_);
    now.colorKey = form_.ColorKey;
    now.shapeAlpha = screen.opacityShows ? 255 : now.alpha;

    const OverlayFrame& was = frame_;
    OverlayFrameChanges c;
    c.visible = now.visible != was.visible;
    c.onTop = now.onTop != was.onTop;
    c.size = first_ || now.width != was.width || now.height != was.height ||
             now.scale != was.scale || now.windowScale != was.windowScale;
    c.place = first_ || now.left != was.left || now.top != was.top;
    c.alpha = first_ || now.alpha != was.alpha;
    c.clicksThrough = first_ || now.clicksThrough != was.clicksThrough;
    c.colorKey = first_ || now.colorKey != was.colorKey;
    c.picture = compositor_.Render(form_, now.width, now.height, now.scale);
    c.shape = c.picture || c.colorKey || now.shapeAlpha != was.shapeAlpha;
    c.pressShown = c.Any() && form_.PressShownTimeDue();

    if (c.size || c.place) {
        // Following places the window by its size on screen, which the scale makes larger.
        form_.screenWidth = now.windowWidth;
        form_.screenHeight = now.windowHeight;
    }
    frame_ = now;
    first_ = false;
    router_.Remember();
    return c;
}

void OverlayFramePresenter::Measure(const OverlayScreen& screen) {
    form_.screenWidth =
        FormCompositor::DeviceSide(Side(form_.Width, screen.desktopWidth), screen.scale);
    form_.screenHeight =
        FormCompositor::DeviceSide(Side(form_.Height, screen.desktopHeight), screen.scale);
}

OverlayFramePresenter::Reach OverlayFramePresenter::Press(int x, int y, MouseButton button,
                                                          MouseButtons heldBefore,
                                                          PressMoment moment) {
    Reach reach;
    // Every press counts towards a double-click, wherever it lands.
    const bool second = router_.SecondClick(button, moment);
    reach.press = router_.IsIdleImage(router_.Press(x, y, button, heldBefore));
    reach.doubleClick = reach.press && second && button == MouseButton::kLeft;
    return reach;
}

OverlayFramePresenter::Point OverlayFramePresenter::InIdleImage(double screenX, double screenY,
                                                                double scale) const {
    const Image& idle = form_.IdleImage();
    return {static_cast<int>(std::lround(screenX - (form_.Left + idle.Left * scale))),
            static_cast<int>(std::lround(screenY - (form_.Top + idle.Top * scale)))};
}

}  // namespace vp
