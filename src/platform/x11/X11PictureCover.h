#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <vector>

namespace vp {

// Takes the clicks that the screen door's holes would let through. X gives a window input only
// within its bounding shape, so a window thinned out by its shape takes clicks by the pixel. The
// cover is an input-only window of the same place and size right below it, taking clicks on the
// whole picture (the key colour's cut alone); its pointer events count as the window's.
class X11PictureCover {
public:
    X11PictureCover() = default;
    ~X11PictureCover();
    X11PictureCover(const X11PictureCover&) = delete;
    X11PictureCover& operator=(const X11PictureCover&) = delete;

    // Covers `window` (on the connection `c`, which hears the cover's pointer events) where
    // `picture` lies, in the window's coordinates; an empty list, or `wanted` false, takes the
    // cover away.
    void Cover(xcb_connection_t* c, std::uint32_t window, std::vector<xcb_rectangle_t> picture,
               bool wanted);
    // The window was put at x, y with this size.
    void Follow(int x, int y, int width, int height);
    // Puts the cover right below the window again after the window was restacked.
    void Restack();
    std::uint32_t Window() const { return cover_; }

private:
    void Show();
    void Hide();

    xcb_connection_t* c_ = nullptr;
    std::uint32_t window_ = 0;
    std::uint32_t cover_ = 0;
    bool shown_ = false;
};

}  // namespace vp
