#include "X11DisplayFailure.h"

#include <xcb/xcb.h>

#include <cstdlib>

namespace vp {

const char* MissingDisplayReason(const char* display, const char* waylandDisplay) {
    if (display && *display) return nullptr;
    if (waylandDisplay && *waylandDisplay)
        return "VP_BACKEND=x11 asks for X11, but this Wayland session has no X display (DISPLAY "
               "is not set): start it where XWayland runs, or without VP_BACKEND to use Wayland.";
    return "No X display: DISPLAY is not set.";
}

std::string DescribeDisplayFailure(const char* displayName, int xcbError,
                                   const char* waylandDisplay) {
    if (!displayName) {
        if (const char* reason = MissingDisplayReason(std::getenv("DISPLAY"), waylandDisplay))
            return reason;
    }
    const std::string shown = displayName ? displayName : std::getenv("DISPLAY");
    std::string why;
    switch (xcbError) {
        case XCB_CONN_CLOSED_PARSE_ERR:
            why = "that is not a display name (expected e.g. \":0\")";
            break;
        case XCB_CONN_CLOSED_INVALID_SCREEN:
            why = "the display has no such screen";
            break;
        case XCB_CONN_ERROR:
            why = "no X server accepted the connection (none runs there, or access was refused)";
            break;
        default:
            why = "the connection failed (error " + std::to_string(xcbError) + ")";
            break;
    }
    return "Cannot open X display \"" + shown + "\": " + why + ".";
}

void AwaitXServerAnswer() {
    // xcb_connect returns once the server has answered the setup, or the connection failed.
    xcb_disconnect(xcb_connect(nullptr, nullptr));
}

}  // namespace vp
