#pragma once

#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace vp {

// Sets a window's shape of this kind (bounding or input) to the rectangles, in parts: the first
// replaces the old region (even when empty) and the rest add to it.
// WORKAROUND(X.Org 21.1): the server takes a shape request larger than a plain one (BIG-REQUESTS)
// for an empty region, so each part stays within a plain request (65535 words, the header 4).
inline void SetShapeRectangles(xcb_connection_t* c, xcb_shape_kind_t kind, xcb_window_t window,
                               const std::vector<xcb_rectangle_t>& rects) {
    constexpr std::size_t perRequest = (65535 - 4) / 2;
    std::size_t sent = 0;
    do {
        const std::size_t n = std::min(perRequest, rects.size() - sent);
        xcb_shape_rectangles(c, sent == 0 ? XCB_SHAPE_SO_SET : XCB_SHAPE_SO_UNION, kind,
                             XCB_CLIP_ORDERING_UNSORTED, window, 0, 0,
                             static_cast<std::uint32_t>(n), rects.data() + sent);
        sent += n;
    } while (sent < rects.size());
}

}  // namespace vp
