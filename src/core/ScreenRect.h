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

}  // namespace vp
