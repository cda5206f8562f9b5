#pragma once

#include "ScreenRect.h"

namespace vp {

struct FollowPlace {
    int left = 0;
    int top = 0;
    friend bool operator==(const FollowPlace&, const FollowPlace&) = default;
};

// Where a window of width x height following the pointer at (x, y) goes: `gap` pixels right of
// the pointer, its top level with it. Where that would reach past the right edge of `monitor`
// (the one the pointer is on), it goes left of the pointer with the same gap; past the bottom, it
// goes above the pointer, its last row just above the pointer's. Either way the pointer and what
// it points at stay uncovered. A window larger than the monitor keeps its top-left corner on it.
// Without a monitor (the platform cannot tell) it is always right of the pointer.
FollowPlace PlaceBesidePointer(int x, int y, int width, int height, int gap,
                               const ScreenRect* monitor);

}  // namespace vp
