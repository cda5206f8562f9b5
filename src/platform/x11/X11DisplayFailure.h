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

// Connects to the X server in $DISPLAY, waits for its answer to the connection's setup and
// disconnects again; a connection that fails is left for the program's own to report. Blocks for as
// long as a server that took the connection stays silent.
void AwaitXServerAnswer();

}  // namespace vp
