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
// goes above the pointer, its last row just above the pointer's. Where it fits on neither side,
// it goes to the side with more room (right on a tie) and the monitor's edge cuts it: the pointer's
// column is never covered, so every click reaches what the pointer points at. Vertically it is
// kept on the monitor, its top row on it when it is taller than the monitor; being beside the
// pointer, that never covers the pointer either. Without a monitor (the platform cannot tell) it
// is always right of the pointer.
FollowPlace PlaceBesidePointer(int x, int y, int width, int height, int gap,
                               const ScreenRect* monitor);

// True when every pixel of `window` is on `monitor`.
bool WhollyOn(const ScreenRect& window, const ScreenRect& monitor);

// Where `window` goes to be wholly on `monitor` with the least move; one larger than the monitor
// keeps its top-left corner on it.
FollowPlace OntoMonitor(const ScreenRect& window, const ScreenRect& monitor);

}  // namespace vp
