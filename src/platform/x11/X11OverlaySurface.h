#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

#include "platform/x11/X11CompositorWatch.h"
#include "platform/x11/X11PictureCover.h"
#include "platform/x11/X11StackingWatch.h"
#include "present/OverlaySurface.h"

namespace vp {

// The overlay's window on X11, on a connection of its own: override-redirect from birth, so no
// window manager takes it on, decorates, focuses, lists or moves it, and the program stacks it
// itself (X11StackingWatch); typed a dock and kept off task bars and pagers for the compositors
// and tools that read those. Its picture is its background pixmap, so the server repaints it
// without asking; the key colour is cut out with a Shape extension bounding region, which also
// holds without a compositor; the opacity is _NET_WM_WINDOW_OPACITY for a compositor to blend.
// It tells of the server's screen saver going on and off (the MIT-SCREEN-SAVER extension), and of
// a screen cover coming and going (X11StackingWatch), as the session's lock.
class X11OverlaySurface final : public IOverlaySurface {
public:
    // Connects to $DISPLAY; raises std::runtime_error when that fails or the screen offers no
    // 24-bit true-colour visual.
    X11OverlaySurface(const OverlaySurfaceStart& start, IOverlaySurfaceEvents& events);
    ~X11OverlaySurface() override;
    X11OverlaySurface(const X11OverlaySurface&) = delete;
    X11OverlaySurface& operator=(const X11OverlaySurface&) = delete;

    void Show() override;
    void Hide() override;
    // One configure request; the cover under the window follows.
    void Place(int x, int y, int width, int height) override;
    void Paint(const ArgbImage& picture) override;
    // The region is sent as rectangles, rows with equal runs joined into one band, in as many
    // requests as the server's request size needs. Nothing is cut without the Shape extension.
    void Cut(const OverlayShape& shape, const ArgbImage& picture) override;
    // Removed at full opacity, as nothing is to be blended; the key is cut by the shape.
    void SetOpacity(std::uint8_t alpha, std::optional<ColorValue> key) override;
    // An empty input region; taken back, the window takes input within its bounding region.
    void LetClicksThrough(bool through) override;
    void KeepInFront(bool onTop) override;
    void Flush() override;
    // One round trip: the server handles a connection's requests in order.
    void WaitUntilShown() override;
    int DesktopWidth() const override { return rootWidth_; }
    int DesktopHeight() const override { return rootHeight_; }
    // True while a compositing manager owns the screen's _NET_WM_CM_S selection.
    bool OpacityShows() const override { return compositor_.Runs(); }
    std::uintptr_t WindowId() const override { return window_; }

    // The window's connection, the compositor's and the stacking's.
    std::vector<int> NewsDescriptors() const override;
    // Also what a wait for a reply read past the descriptor's back, wherever it was asked.
    bool NewsWaiting() const override {
        KeepQueuedEvents();
        return !waiting_.empty() || LockUnsaid();
    }
    void TakeNews() override;

private:
    struct FreeEvent {
        void operator()(xcb_generic_event_t* e) const;
    };
    using Event = std::unique_ptr<xcb_generic_event_t, FreeEvent>;

    void SetProperties(const OverlaySurfaceStart& start);
    // _NET_WM_STATE as no manager owns it: off task bars and pagers, and above while onTop.
    void WriteState();
    // Events read while waiting for an answer wait here for TakeNews.
    void KeepQueuedEvents() const;
    Event NextEvent();
    void Handle(const xcb_generic_event_t& event);
    void Pointer(PointerEvent::Kind kind, std::uint8_t detail, std::uint16_t state, std::int16_t x,
                 std::int16_t y, std::int16_t rootX, std::int16_t rootY, std::uint32_t time,
                 bool pointerTaken = false);
    // Shows or hides the cover as the window's state asks.
    void UpdateCover();
    // Whether the screen saver's or a screen cover's state changed since last told.
    bool LockUnsaid() const;
    void TellLock();
    bool Usable() const;

    struct Disconnect {
        void operator()(xcb_connection_t* c) const;
    };

    IOverlaySurfaceEvents& events_;
    // Declared first, so that it goes last.
    std::unique_ptr<xcb_connection_t, Disconnect> connection_;
    xcb_connection_t* c_ = nullptr;
    xcb_window_t root_ = 0;
    xcb_window_t window_ = 0;
    std::uint8_t depth_ = 24;
    xcb_colormap_t colormap_ = 0;
    xcb_gcontext_t gc_ = 0;
    xcb_pixmap_t pixmap_ = 0;
    int pixmapWidth_ = 0;
    int pixmapHeight_ = 0;
    // Whether pictures go to the server with their bytes the other way round.
    bool swapBytes_ = false;
    bool hasShape_ = false;
    int rootWidth_ = 0;
    int rootHeight_ = 0;
    std::uint32_t opacityAtom_ = 0;
    std::uint32_t stateAtom_ = 0;
    std::uint32_t aboveAtom_ = 0;
    std::uint32_t skipTaskbarAtom_ = 0;
    std::uint32_t skipPagerAtom_ = 0;
    std::uint8_t alpha_ = 255;
    bool shown_ = false;
    bool onTop_ = true;
    bool clicksThrough_ = false;
    // Where the picture takes clicks when the screen door thins the window out; empty otherwise.
    std::vector<xcb_rectangle_t> picture_;
    X11PictureCover cover_;
    X11CompositorWatch compositor_;
    X11StackingWatch stacking_;
    mutable std::deque<Event> waiting_;
    // The screen saver's notify event; 0 without the extension.
    std::uint8_t saverEvent_ = 0;
    bool saverOn_ = false;
    std::optional<bool> saverSaid_;
    std::optional<bool> coverSaid_;
};

// The overlay as an X window, on an X session or under XWayland.
std::unique_ptr<IOverlaySurface> CreateX11OverlaySurface(const OverlaySurfaceStart& start,
                                                         IOverlaySurfaceEvents& events);

}  // namespace vp
