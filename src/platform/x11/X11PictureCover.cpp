#include "platform/x11/X11PictureCover.h"

#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <utility>

#include "platform/x11/X11ShapeRegion.h"
#include "platform/x11/XcbReply.h"

namespace vp {

X11PictureCover::~X11PictureCover() {
    if (c_ && cover_ && !xcb_connection_has_error(c_)) {
        xcb_destroy_window(c_, cover_);
        xcb_flush(c_);
    }
}

void X11PictureCover::Cover(xcb_connection_t* c, std::uint32_t window,
                            std::vector<xcb_rectangle_t> picture, bool wanted) {
    if (cover_ && (c != c_ || window != window_)) {
        xcb_destroy_window(c_, cover_);
        cover_ = 0;
        shown_ = false;
    }
    c_ = c;
    window_ = window;
    if (!wanted || picture.empty()) {
        Hide();
        return;
    }
    if (!cover_) {
        XcbReply<xcb_get_geometry_reply_t> geometry(
            xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr));
        if (!geometry) return;
        XcbReply<xcb_translate_coordinates_reply_t> place(xcb_translate_coordinates_reply(
            c, xcb_translate_coordinates(c, window, geometry->root, 0, 0), nullptr));
        if (!place) return;
        cover_ = xcb_generate_id(c);
        // Unmanaged like the window it covers, and heard like it.
        const std::uint32_t values[] = {
            1, XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE |
                   XCB_EVENT_MASK_POINTER_MOTION | XCB_EVENT_MASK_ENTER_WINDOW |
                   XCB_EVENT_MASK_LEAVE_WINDOW};
        xcb_create_window(c, 0, cover_, geometry->root, place->dst_x, place->dst_y,
                          std::max<std::uint16_t>(geometry->width, 1),
                          std::max<std::uint16_t>(geometry->height, 1), 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT,
                          XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
    }
    SetShapeRectangles(c, XCB_SHAPE_SK_INPUT, cover_, picture);
    Show();
}

void X11PictureCover::Follow(int x, int y, int width, int height) {
    if (!cover_) return;
    const std::uint32_t values[] = {static_cast<std::uint32_t>(std::clamp(x, -32768, 32767)),
                                    static_cast<std::uint32_t>(std::clamp(y, -32768, 32767)),
                                    static_cast<std::uint32_t>(std::clamp(width, 1, 32767)),
                                    static_cast<std::uint32_t>(std::clamp(height, 1, 32767))};
    xcb_configure_window(c_, cover_,
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                             XCB_CONFIG_WINDOW_HEIGHT,
                         values);
}

void X11PictureCover::Restack() {
    if (!shown_) return;
    // Right below: the window's own pixels take their clicks themselves, its holes fall through
    // onto the cover, and nothing lies between the two.
    const std::uint32_t values[] = {window_, XCB_STACK_MODE_BELOW};
    xcb_configure_window(c_, cover_, XCB_CONFIG_WINDOW_SIBLING | XCB_CONFIG_WINDOW_STACK_MODE,
                         values);
}

void X11PictureCover::Show() {
    if (shown_ || !cover_) return;
    xcb_map_window(c_, cover_);
    shown_ = true;
    Restack();
}

void X11PictureCover::Hide() {
    if (!shown_) return;
    xcb_unmap_window(c_, cover_);
    shown_ = false;
}

}  // namespace vp
