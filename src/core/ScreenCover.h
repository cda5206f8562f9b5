#pragma once

#include <vector>

#include "ScreenRect.h"

namespace vp {

// Whether the windows together cover every monitor wholly: a locker may make one window per
// monitor, or several, rather than one over the whole screen. False without monitors.
bool CoversEveryMonitor(const std::vector<ScreenRect>& windows,
                        const std::vector<ScreenRect>& monitors);

}  // namespace vp
