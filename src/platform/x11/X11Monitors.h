#pragma once

#include <cstdint>
#include <vector>

#include "core/ScreenRect.h"

struct xcb_connection_t;

namespace vp {

// The monitors of the screen (RandR 1.5 monitors, which include those set up with
// `xrandr --setmonitor`), asked once and kept until RandR tells of a change: a mode, a
// framebuffer size, an output or a CRTC. Without RandR 1.5, or with no monitor lit, the whole
// screen is one monitor.
//
// Uses the key input's connection, which reads every event: the key input hands each to Notice.
class X11Monitors {
public:
    // Selects RandR's change notifications on the root window.
    X11Monitors(xcb_connection_t* connection, std::uint32_t root);

    // True when the event is a RandR change notification; the monitors are asked again then.
    bool Notice(const void* event);

    // The monitor showing (x, y), or the nearest one; false when not even the screen's size can
    // be read.
    bool At(int x, int y, ScreenRect& monitor);
    // Every monitor; empty when not even the screen's size can be read.
    const std::vector<ScreenRect>& All();

    // Frames a second of the CRTC showing (x, y), or of the fastest lit one where none does; 0
    // where RandR cannot tell (no RandR, no lit CRTC, a mode without timings).
    int RefreshRateAt(int x, int y);

private:
    // A lit CRTC's rectangle and the frames a second of its mode.
    struct Crtc {
        ScreenRect rect;
        int refreshRate = 0;
    };

    void Load();
    void LoadCrtcs();

    xcb_connection_t* conn_;
    std::uint32_t root_;
    bool randr_ = false;
    bool hasMonitors_ = false;
    std::uint8_t eventBase_ = 0;
    bool stale_ = true;
    std::vector<ScreenRect> monitors_;
    std::vector<Crtc> crtcs_;
};

}  // namespace vp
