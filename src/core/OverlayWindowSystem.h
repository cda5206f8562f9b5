#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "Colors.h"

namespace vp {

// A window as the window system knows it, handed over by whatever toolkit made it: the connection
// it was made on (an xcb connection on X11; null where the system has none) and its id (an X
// window id, an HWND).
struct WindowHandle {
    void* connection = nullptr;
    std::uintptr_t id = 0;
};

// Where the window system reports a window now lies, in its own pixels.
struct MoveNotice {
    int x = 0;
    int y = 0;
};

// What the overlay needs from the window system that a toolkit does not offer.
class IOverlayWindowSystem {
public:
    virtual ~IOverlayWindowSystem() = default;

    // Keeps the window out of the way: window managers neither decorate, focus nor list it in task
    // bars and pagers, and do not push it back onto the screen. Call it before every time the
    // window is shown (managers read this when they take a window on) and again whenever the
    // toolkit may have rewritten the window's type; it may be called at any time.
    virtual void KeepOutOfTheWay(WindowHandle window) = 0;

    // Cuts every pixel of the colour `key` (a Windows colour value) out of the window, so that what
    // lies below shows there and takes the clicks. `pixels` is the picture the window shows, rows
    // of `stride` 32-bit words 0xAARRGGBB from the top left; the alpha byte is ignored. The cut
    // replaces any earlier one and also holds without a compositor.
    virtual void CutOutColor(WindowHandle window, const std::uint32_t* pixels, int width,
                             int height, int stride, ColorValue key) = 0;

    // With `through`, the window takes no clicks at all: each goes to what lies below it, key
    // colour or not. Without, it takes them again wherever it is not cut out.
    virtual void LetClicksThrough(WindowHandle window, bool through) = 0;

    // Where the window's shape is thinned out to show an opacity (a screen door), its picture
    // still takes the clicks: every pixel of `pixels` (the whole picture, as for CutOutColor) not
    // of the colour `key`. Null pixels: the window takes clicks where it shows, as it does by
    // itself. Systems whose windows blend need nothing of it.
    virtual void TakeClicksOnPicture(WindowHandle /*window*/, const std::uint32_t* /*pixels*/,
                                     int /*width*/, int /*height*/, int /*stride*/,
                                     ColorValue /*key*/) {}
    // Makes a native event that went to whatever takes the picture's clicks for the window look
    // as if the window got it; false, and the event untouched, for any other. `eventType` as for
    // MoveNoticeOf.
    virtual bool AimAtWindow(std::string_view /*eventType*/, void* /*event*/,
                             WindowHandle /*window*/) {
        return false;
    }

    // Sends what the toolkit has queued for the window now rather than when it next wakes up.
    virtual void Flush(WindowHandle window) = 0;

    // Returns once the window system has carried out everything sent for the window so far, so
    // that what follows is timed from when the change is on screen. Where requests are carried
    // out as they are made this does nothing.
    virtual void WaitUntilDone(WindowHandle /*window*/) {}

    // Puts the window at x, y with this size, in the window system's own pixels. A toolkit that
    // scales its coordinates cannot reach every device pixel (at a scale of 2 only even ones).
    // Where the toolkit's own placing is exact this does nothing.
    virtual void Place(WindowHandle /*window*/, int /*x*/, int /*y*/, int /*width*/,
                       int /*height*/) {}

    // The place a native event reports for the window, when all it reports is that the window now
    // lies elsewhere with the size (width, height) it already had; nothing otherwise. `eventType`
    // is the toolkit's name for the kind of `event`. A caller that placed the window itself can
    // spare the toolkit such notices.
    virtual std::optional<MoveNotice> MoveNoticeOf(std::string_view /*eventType*/,
                                                   const void* /*event*/, WindowHandle /*window*/,
                                                   int /*width*/, int /*height*/) {
        return std::nullopt;
    }

    // Whether something draws windows with their opacity now. Where nothing does, a window shows
    // fully or not at all, and the caller has to thin the picture out itself. Systems whose
    // windows always blend answer true.
    virtual bool OpacityShows() { return true; }

    // A descriptor that becomes readable when OpacityShows may have changed (a compositing manager
    // started or stopped), or -1 where that never happens. After it became readable, call
    // TakeOpacityNews, which reads what arrived and returns whether the answer changed.
    virtual int OpacityNewsDescriptor() { return -1; }
    virtual bool TakeOpacityNews() { return false; }

    // Keeps the window in front of every application window, fullscreen ones included (onTop), but
    // never over a locked or blanked screen, or lets other windows come in front of it as they
    // would of a normal window. Call it whenever the window is shown and whenever the choice
    // changes. Where the toolkit's stay-on-top already does this, nothing is done.
    virtual void StayInFront(WindowHandle /*window*/, bool /*onTop*/) {}

    // A descriptor that becomes readable when other windows may have come in front of the window
    // StayInFront keeps, or -1 where that needs no news. After it became readable, call
    // TakeStackingNews, which reads what arrived and puts the window back in front.
    virtual int StackingNewsDescriptor() { return -1; }
    virtual void TakeStackingNews() {}
};

}  // namespace vp
