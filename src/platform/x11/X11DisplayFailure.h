#pragma once

#include <string>

namespace vp {

// Why the X display could not be opened, in words a user can act on. `displayName` is what was
// asked for (null: $DISPLAY), `xcbError` what xcb_connection_has_error() said; `waylandDisplay`
// is $WAYLAND_DISPLAY, so a Wayland session without X can be told apart.
std::string DescribeDisplayFailure(const char* displayName, int xcbError,
                                   const char* waylandDisplay);

// The same for a display that is not even named: null when $DISPLAY is set.
const char* MissingDisplayReason(const char* display, const char* waylandDisplay);

}  // namespace vp
