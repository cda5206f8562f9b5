#pragma once

#include "core/ScreenRect.h"

namespace vp {

// The whole rectangle of the monitor that shows (x, y), or of the nearest one (MonitorFromPoint,
// GetMonitorInfo). The system keeps it current itself: nothing to cache or to be told of.
bool Win32MonitorAt(int x, int y, ScreenRect& monitor);

// Frames a second of the monitor that shows (x, y), or of the nearest one, as its current mode
// has them (EnumDisplaySettings); 0 where the system cannot tell (it answers 0 or 1 then).
int Win32RefreshRateAt(int x, int y);

}  // namespace vp
