#include "FollowPlacement.h"

#include <algorithm>

namespace vp {

FollowPlace PlaceBesidePointer(int x, int y, int width, int height, int gap,
                               const ScreenRect* monitor) {
    FollowPlace place{x + gap, y};
    if (!monitor) return place;
    if (place.left + width > monitor->Right()) place.left = x - gap - width;
    // The gap to the side already keeps the pointer uncovered: above it needs none.
    if (place.top + height > monitor->Bottom()) place.top = y - height;
    place.left = std::max(place.left, monitor->left);
    place.top = std::max(place.top, monitor->top);
    return place;
}

}  // namespace vp
