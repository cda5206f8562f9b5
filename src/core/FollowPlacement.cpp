#include "FollowPlacement.h"

#include <algorithm>

namespace vp {

FollowPlace PlaceBesidePointer(int x, int y, int width, int height, int gap,
                               const ScreenRect* monitor) {
    FollowPlace place{x + gap, y};
    if (!monitor) return place;
    const int roomRight = monitor->Right() - (x + gap);
    const int roomLeft = (x - gap) - monitor->left;
    // Clamping onto the monitor instead would push a wide window back over the pointer, where it
    // takes every click meant for what lies under it.
    if (width > roomRight && (width <= roomLeft || roomLeft > roomRight))
        place.left = x - gap - width;
    // The gap to the side already keeps the pointer uncovered: above it needs none.
    if (place.top + height > monitor->Bottom()) place.top = y - height;
    place.top = std::max(place.top, monitor->top);
    return place;
}

bool WhollyOn(const ScreenRect& window, const ScreenRect& monitor) {
    return window.left >= monitor.left && window.top >= monitor.top &&
           window.Right() <= monitor.Right() && window.Bottom() <= monitor.Bottom();
}

FollowPlace OntoMonitor(const ScreenRect& window, const ScreenRect& monitor) {
    const auto onto = [](int start, int length, int from, int span) {
        return std::max(from, std::min(start, from + span - length));
    };
    return {onto(window.left, window.width, monitor.left, monitor.width),
            onto(window.top, window.height, monitor.top, monitor.height)};
}

}  // namespace vp
