#pragma once

namespace vp {

// A rectangle on the screen, in the window system's pixels.
struct ScreenRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    int Right() const { return left + width; }
    int Bottom() const { return top + height; }
    bool Contains(int x, int y) const {
        return x >= left && x < Right() && y >= top && y < Bottom();
    }
    friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

// Where a window whose frame is `width` x `height` stands in the middle of `area`: its frame, title
// bar and borders included, is centred, as a user sees it.
inline ScreenRect CentredIn(const ScreenRect& area, int width, int height) {
    return {area.left + (area.width - width) / 2, area.top + (area.height - height) / 2, width,
            height};
}

}  // namespace vp
