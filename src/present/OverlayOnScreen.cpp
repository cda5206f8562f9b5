#include "OverlayOnScreen.h"

#include <cmath>
#include <stdexcept>

namespace vp {

namespace {

// A point of the window in the model's units, from the window system's pixels.
int InUnits(int v, double scale) {
    return static_cast<int>(std::floor(v / scale));
}

}  // namespace

OverlayOnScreen::OverlayOnScreen(Application& app, Toolkit toolkit, const SurfaceMaker& makeSurface)
    : app_(app),
      form_(app.Overlay()),
      toolkit_(std::move(toolkit)),
      presenter_(form_, toolkit_.text, toolkit_.colorOf, toolkit_.doubleClick) {
    OverlaySurfaceStart start;
    start.title = form_.Caption;
    start.programName = toolkit_.programName;
    start.onTop = presenter_.Frame().onTop;
    surface_ = makeSurface(start, *this);
    if (!surface_) throw std::runtime_error("The overlay's window could not be made.");
    hints_ = surface_->OwnHints() ? surface_->OwnHints() : toolkit_.hints;
    presenter_.Measure(ScreenNow());
}

OverlayScreen OverlayOnScreen::ScreenNow() const {
    // A surface that draws at a scale of its own counts its places in the form's units.
    const double deviceScale = surface_->DeviceScale();
    const double windowScale = deviceScale > 0 ? 1.0 : toolkit_.scale();
    OverlayScreen screen;
    screen.desktopWidth = static_cast<int>(surface_->DesktopWidth() / windowScale);
    screen.desktopHeight = static_cast<int>(surface_->DesktopHeight() / windowScale);
    screen.scale = deviceScale > 0 ? deviceScale : windowScale;
    screen.windowScale = windowScale;
    screen.opacityShows = surface_->OpacityShows();
    return screen;
}

void OverlayOnScreen::Sync() {
    IOverlaySurface& surface = *surface_;
    const OverlayFrameChanges changes = presenter_.Next(ScreenNow());
    const OverlayFrame& frame = presenter_.Frame();
    const ArgbImage& picture = presenter_.Picture();

    // Everything is in place before the window first shows.
    if (changes.size || changes.place)
        surface.Place(frame.left, frame.top, frame.windowWidth, frame.windowHeight);
    if (changes.picture) surface.Paint(picture);
    if (changes.shape) surface.Cut(presenter_.Shape(), picture);
    if (changes.alpha || changes.colorKey) surface.SetOpacity(frame.alpha, frame.colorKey);
    if (changes.clicksThrough) surface.LetClicksThrough(frame.clicksThrough);
    if (changes.onTop) surface.KeepInFront(frame.onTop);
    if (changes.visible) {
        if (frame.visible) {
            surface.Show();
        } else {
            surface.Hide();
            WithdrawHint();
        }
    }
    if (changes.Any()) surface.Flush();
    if (changes.pressShown) surface.WaitUntilShown();
}

void OverlayOnScreen::Pointer(const PointerEvent& event) {
    switch (event.kind) {
        case PointerEvent::Kind::kPress:
            OnPress(event);
            return;
        case PointerEvent::Kind::kRelease:
            presenter_.Release(event.before.buttons.Without(event.button));
            return;
        case PointerEvent::Kind::kMove:
            OnMove(event);
            return;
        case PointerEvent::Kind::kEnter:
            return;
        case PointerEvent::Kind::kLeave:
            WithdrawHint();
            if (event.pointerTaken) presenter_.Drop();
            return;
    }
}

void OverlayOnScreen::CloseAsked() {
    app_.Dispatch([this] { app_.Terminate(); });
}

void OverlayOnScreen::SessionLock(LockSource source, bool locked) {
    app_.ReportLock(source, locked);
}

void OverlayOnScreen::OnPress(const PointerEvent& event) {
    WithdrawHint();
    const double scale = presenter_.Frame().windowScale;
    const auto reach =
        presenter_.Press(InUnits(event.x, scale), InUnits(event.y, scale), event.button,
                         event.before.buttons, {event.screenX, event.screenY, event.timeMs});
    if (!reach.press) return;
    ShiftState shift = event.before;
    shift.buttons = shift.buttons.With(event.button);
    app_.Dispatch([&] {
        const auto p = InIdleImage(event);
        form_.OnIdleImagePress(event.button, shift, p.x, p.y);
    });
    if (reach.doubleClick) app_.Dispatch([this] { form_.OnIdleImageDoubleClick(); });
}

void OverlayOnScreen::OnMove(const PointerEvent& event) {
    const double scale = presenter_.Frame().windowScale;
    // No hint while a button is held, as over any window.
    const std::string hint =
        event.before.buttons.Empty()
            ? presenter_.HintAt(InUnits(event.x, scale), InUnits(event.y, scale))
            : std::string();
    if (hint.empty()) {
        WithdrawHint();
    } else if (hints_) {
        hints_->Offer(hint, event.screenX, event.screenY);
        hintOffered_ = true;
    }
    if (!presenter_.MovesReachIdleImage()) return;
    app_.Dispatch([&] {
        const auto p = InIdleImage(event);
        form_.OnIdleImageMove(event.before, p.x, p.y);
    });
}

void OverlayOnScreen::WithdrawHint() {
    if (!hintOffered_ || !hints_) return;
    hints_->Withdraw();
    hintOffered_ = false;
}

// From the model's place, which a drag changes, so that the window moves by what the pointer moved.
OverlayFramePresenter::Point OverlayOnScreen::InIdleImage(const PointerEvent& event) const {
    return presenter_.InIdleImage(event.screenX, event.screenY, presenter_.Frame().windowScale);
}

}  // namespace vp
