#pragma once

#include <cstdint>

struct xcb_connection_t;

namespace vp::x11 {

// Keeps a window out of task bars and pagers. Must be called before the window is first mapped:
// window managers read the state when they take the window on.
void SkipTaskbar(xcb_connection_t* connection, std::uint32_t window);

// Sends what is queued on the connection now instead of when the toolkit next wakes up.
void Flush(xcb_connection_t* connection);

}  // namespace vp::x11
