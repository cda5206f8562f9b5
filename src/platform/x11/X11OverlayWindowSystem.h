#pragma once

#include <memory>

#include "core/OverlayWindowSystem.h"
#include "platform/x11/X11CompositorWatch.h"
#include "platform/x11/X11PictureCover.h"
#include "platform/x11/X11StackingWatch.h"

namespace vp {

// The overlay's window settings on X11, on the connection the toolkit made the window on: the
// EWMH dock type and skip states, and a Shape extension bounding region from the key colour.
class X11OverlayWindowSystem final : public IOverlayWindowSystem {
public:
    // The window becomes override-redirect, mapped or not, so that it stays so for its whole
    // life: no manager takes it on (also when one starts afresh), so none decorates, focuses or
    // lists it, moves it or stacks a fullscreen window over it. The type
    // becomes a dock alone (compositors read it) and the skip-task-bar and skip-pager states are
    // added to those already set: written into the window's state before it is mapped, asked of
    // the window manager afterwards (the manager owns a mapped window's state).
    void KeepOutOfTheWay(WindowHandle window) override;
    // The region is sent as rectangles, rows with equal runs joined into one band, in as many
    // requests as the server's request size needs. Nothing is cut without the Shape extension.
    void CutOutColor(WindowHandle window, const std::uint32_t* pixels, int width, int height,
                     int stride, ColorValue key) override;
    // An empty input shape; without, the input shape is removed, so the window takes clicks where
    // its bounding shape lets it. Nothing happens without the Shape extension.
    void LetClicksThrough(WindowHandle window, bool through) override;
    // An input-only window right below this one takes the picture's clicks (X11PictureCover).
    void TakeClicksOnPicture(WindowHandle window, const std::uint32_t* pixels, int width,
                             int height, int stride, ColorValue key) override;
    bool AimAtWindow(std::string_view eventType, void* event, WindowHandle window) override;
    void Flush(WindowHandle window) override;
    // One round trip: the server handles a connection's requests in order.
    void WaitUntilDone(WindowHandle window) override;
    // A configure request; a window manager may still place the window elsewhere.
    void Place(WindowHandle window, int x, int y, int width, int height) override;
    // Configure notices ("xcb_generic_event_t"): a manager's own, sent for a move it made on the
    // window's behalf, in root coordinates; the server's, relative to the parent, which is the root
    // window where no manager took the window in.
    std::optional<MoveNotice> MoveNoticeOf(std::string_view eventType, const void* event,
                                           WindowHandle window, int width, int height) override;
    // True while a compositing manager owns the screen's _NET_WM_CM_S selection.
    bool OpacityShows() override;
    int OpacityNewsDescriptor() override;
    bool TakeOpacityNews() override;
    // The window is override-redirect (KeepOutOfTheWay), so the program stacks it itself: right
    // above the topmost managed window whenever one comes up, below other override-redirect
    // windows over it (a screen locker among them), or behind the ones shown while it is not on
    // top.
    void StayInFront(WindowHandle window, bool onTop) override;
    int StackingNewsDescriptor() override;
    void TakeStackingNews() override;

private:
    // Made at first use: a program that never asks opens no second connection.
    X11CompositorWatch& Watch();
    std::unique_ptr<X11CompositorWatch> watch_;
    X11StackingWatch& Stacking();
    std::unique_ptr<X11StackingWatch> stacking_;
    X11PictureCover cover_;
    std::vector<xcb_rectangle_t> picture_;
    bool clicksThrough_ = false;
};

}  // namespace vp
