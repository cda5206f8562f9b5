#include "ScreenCover.h"

#include <algorithm>

namespace vp {

namespace {

// The monitor is cut into cells along every window edge within it; each cell lies wholly inside
// or wholly outside each window, so its corner tells.
bool Covered(const std::vector<ScreenRect>& windows, const ScreenRect& monitor) {
    std::vector<int> xs{monitor.left, monitor.Right()};
    std::vector<int> ys{monitor.top, monitor.Bottom()};
    for (const ScreenRect& w : windows) {
        for (const int x : {w.left, w.Right()})
            if (x > monitor.left && x < monitor.Right()) xs.push_back(x);
        for (const int y : {w.top, w.Bottom()})
            if (y > monitor.top && y < monitor.Bottom()) ys.push_back(y);
    }
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    for (std::size_t i = 0; i + 1 < xs.size(); ++i)
        for (std::size_t j = 0; j + 1 < ys.size(); ++j)
            if (std::none_of(windows.begin(), windows.end(),
                             [&](const ScreenRect& w) { return w.Contains(xs[i], ys[j]); }))
                return false;
    return true;
}

}  // namespace

bool CoversEveryMonitor(const std::vector<ScreenRect>& windows,
                        const std::vector<ScreenRect>& monitors) {
    if (monitors.empty()) return false;
    return std::all_of(monitors.begin(), monitors.end(), [&](const ScreenRect& monitor) {
        return monitor.width <= 0 || monitor.height <= 0 || Covered(windows, monitor);
    });
}

}  // namespace vp
