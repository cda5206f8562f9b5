#pragma once

#include "core/ScreenRect.h"

namespace vp {

// The whole rectangle of the monitor that shows (x, y), or of the nearest one (MonitorFromPoint,
// GetMonitorInfo). The system keeps it current itself: nothing to cache or to be told of.
bool Win32MonitorAt(int x, int y, ScreenRect& monitor);

}  // namespace vp
