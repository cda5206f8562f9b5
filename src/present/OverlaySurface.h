#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ArgbImage.h"
#include "HintBalloon.h"
#include "OverlayShape.h"
#include "core/Colors.h"
#include "core/MouseButtons.h"
#include "core/SessionLock.h"
#include "core/ShiftState.h"

namespace vp {

// What the pointer did on the overlay's window, as the window system reports it.
struct PointerEvent {
    enum class Kind { kPress, kRelease, kMove, kEnter, kLeave };
    Kind kind = Kind::kMove;
    // The button pressed or released.
    MouseButton button = MouseButton::kLeft;
    // The buttons and modifiers held before the event.
    ShiftState before;
    // In the window, and on the screen, in the window system's pixels.
    int x = 0;
    int y = 0;
    int screenX = 0;
    int screenY = 0;
    // The window system's clock, in milliseconds (it wraps).
    std::uint32_t timeMs = 0;
    // A leave because another program took the pointer away: a drag ends there.
    bool pointerTaken = false;
};

// What the surface tells whoever shows the overlay on it.
class IOverlaySurfaceEvents {
public:
    virtual ~IOverlaySurfaceEvents() = default;
    virtual void Pointer(const PointerEvent& event) = 0;
    // Something the next frame is made for changed: the desktop's size, or whether the window's
    // opacity shows (OpacityShows).
    virtual void ScreenChanged() = 0;
    // The window system asks the window to close (Windows' close command on it).
    virtual void CloseAsked() = 0;
    // What the window system tells of the session's lock: a lock or an unlock, a screen saver
    // on or off, a locker's windows covering every monitor or gone. Said at start too where the
    // session is locked then.
    virtual void SessionLock(LockSource source, bool locked) = 0;
};

// The overlay's window as the window system itself makes it: unmanaged, never focused, in no task
// bar, showing a finished picture. Places and sizes are in the window system's pixels. Nothing is
// shown until Show; every call may come before it.
class IOverlaySurface {
public:
    virtual ~IOverlaySurface() = default;

    virtual void Show() = 0;
    // Hidden, it takes no clicks either.
    virtual void Hide() = 0;
    virtual void Place(int x, int y, int width, int height) = 0;
    // The picture the window shows, as large as the window, or as large as the window at the
    // DeviceScale where there is one.
    virtual void Paint(const ArgbImage& picture) = 0;
    // The window's shape: the key colour cut out of `picture`, or the screen door where it is
    // thinned, whose holes still take the picture's clicks. Systems whose windows blend their
    // opacity cut the key colour themselves (SetOpacity) and need nothing of it.
    virtual void Cut(const OverlayShape& shape, const ArgbImage& picture) = 0;
    // The window's opacity, and the colour key where the system cuts it itself.
    virtual void SetOpacity(std::uint8_t alpha, std::optional<ColorValue> key) = 0;
    // With `through`, every click goes to what lies below, whatever the picture.
    virtual void LetClicksThrough(bool through) = 0;
    // In front of every application window, fullscreen ones included, but never over a locked
    // screen; or stacked like a normal window.
    virtual void KeepInFront(bool onTop) = 0;

    // Sends what is queued for the window system now.
    virtual void Flush() = 0;
    // Returns once the window system has carried out everything sent so far, so that a press's
    // time on screen counts from when it shows.
    virtual void WaitUntilShown() = 0;

    // The whole desktop, in the window system's pixels.
    virtual int DesktopWidth() const = 0;
    virtual int DesktopHeight() const = 0;
    // Device pixels a pixel of the window system's, where the surface's window system counts
    // logical pixels and shows a picture drawn at this scale at the size Place gave (Wayland: the
    // scale of the output the surface is on). 0 where its pixels are the device's and the
    // toolkit's scale holds.
    virtual double DeviceScale() const { return 0; }
    // Whether something blends the window's opacity now; where nothing does, the shape has to
    // show it (a screen door).
    virtual bool OpacityShows() const = 0;

    // The window as the window system names it: an X window id, an HWND.
    virtual std::uintptr_t WindowId() const = 0;

    // The hints of a window system that shows them with its own windows; null where the toolkit
    // shows them.
    virtual IHintBalloon* OwnHints() { return nullptr; }

    // What the toolkit's event loop does for the surface: watch these descriptors for reading, and
    // call TakeNews whenever one is readable or NewsWaiting() says news already arrived (read
    // while waiting for an answer); never from within a handler. TakeNews hands each event to
    // the surface's events. A system whose news comes through the toolkit's own loop has none.
    virtual std::vector<int> NewsDescriptors() const { return {}; }
    virtual bool NewsWaiting() const { return false; }
    virtual void TakeNews() {}
};

// How the overlay's window starts.
struct OverlaySurfaceStart {
    // The window's title, which tools find it by.
    std::string title;
    // The toolkit's program name, where the window system keeps one (X's WM_CLASS).
    std::string programName;
    bool onTop = true;
};

// Each window system's backend defines this once; the build links exactly one. The events must
// outlive the surface. Raises std::runtime_error when the window cannot be made.
std::unique_ptr<IOverlaySurface> CreateOverlaySurface(const OverlaySurfaceStart& start,
                                                      IOverlaySurfaceEvents& events);

}  // namespace vp
