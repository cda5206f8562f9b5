#pragma once

#include <functional>
#include <memory>
#include <string>

#include "HintBalloon.h"
#include "OverlayFramePresenter.h"
#include "OverlaySurface.h"
#include "TextPainter.h"
#include "core/Application.h"
#include "core/OverlayWindow.h"

namespace vp {

// The overlay on screen, the same for every toolkit: brings the window system's surface in line
// with the model after every handler, touching only what changed, and hands the surface's pointer
// events to the model (a press or a drag of the idle picture, a double-click on it, its hint).
class OverlayOnScreen final : public IOverlaySurfaceEvents {
public:
    using SurfaceMaker = std::function<std::unique_ptr<IOverlaySurface>(const OverlaySurfaceStart&,
                                                                        IOverlaySurfaceEvents&)>;

    // What the toolkit adds: its text, the hints where the surface shows none itself, its scale
    // (device pixels a unit of the model's sizes) and the system's double-click rule.
    struct Toolkit {
        TextPainter& text;
        IHintBalloon* hints = nullptr;
        std::function<double()> scale = [] { return 1.0; };
        OverlayPressRouter::DoubleClickRule doubleClick;
        FormCompositor::ColorLookup colorOf = &ArgbOf;
        std::string programName;
    };

    // The model, the text painter and the hints must outlive this. Raises std::runtime_error when
    // the window system makes no surface.
    OverlayOnScreen(Application& app, Toolkit toolkit,
                    const SurfaceMaker& makeSurface = &CreateOverlaySurface);
    OverlayOnScreen(const OverlayOnScreen&) = delete;
    OverlayOnScreen& operator=(const OverlayOnScreen&) = delete;

    // Brings the surface in line with the model.
    void Sync();
    IOverlaySurface& Surface() { return *surface_; }
    const OverlayFramePresenter& Presenter() const { return presenter_; }

    void Pointer(const PointerEvent& event) override;
    void ScreenChanged() override { Sync(); }
    // Closing the overlay's window ends the program.
    void CloseAsked() override;
    void SessionLock(LockSource source, bool locked) override;

private:
    // The screen as the surface and the toolkit tell it now.
    OverlayScreen ScreenNow() const;
    void OnPress(const PointerEvent& event);
    void OnMove(const PointerEvent& event);
    void WithdrawHint();
    OverlayFramePresenter::Point InIdleImage(const PointerEvent& event) const;

    Application& app_;
    OverlayWindow& form_;
    Toolkit toolkit_;
    OverlayFramePresenter presenter_;
    std::unique_ptr<IOverlaySurface> surface_;
    IHintBalloon* hints_ = nullptr;
    bool hintOffered_ = false;
};

}  // namespace vp
