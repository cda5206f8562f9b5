#include "platform/x11/X11OverlayWindowSystem.h"

#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>
#include "platform/x11/X11ShapeRegion.h"
#include "platform/x11/XcbReply.h"

namespace vp {

namespace {

xcb_connection_t* Usable(WindowHandle window) {
    auto* c = static_cast<xcb_connection_t*>(window.connection);
    return c && window.id && !xcb_connection_has_error(c) ? c : nullptr;
}

// Interns all names in one round trip; XCB_ATOM_NONE for any the server would not give.
template <std::size_t N>
std::array<xcb_atom_t, N> Atoms(xcb_connection_t* c, const std::array<const char*, N>& names) {
    std::array<xcb_intern_atom_cookie_t, N> cookies;
    for (std::size_t i = 0; i < N; ++i)
        cookies[i] =
            xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(names[i])), names[i]);
    std::array<xcb_atom_t, N> atoms;
    for (std::size_t i = 0; i < N; ++i) {
        XcbReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(c, cookies[i], nullptr));
        atoms[i] = reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    }
    return atoms;
}

// The part of the picture that is not the key colour, as rectangles in bands: each row's runs, and
// a row with the same runs as the one above only makes that band taller (a stretched picture
// repeats its rows, so this keeps the count near that of the unstretched picture).
std::vector<xcb_rectangle_t> OpaqueRectangles(const std::uint32_t* pixels, int width, int height,
                                              int stride, std::uint32_t keyRgb) {
    std::vector<xcb_rectangle_t> rects;
    std::vector<xcb_rectangle_t> row;
    std::size_t band = 0;  // first rectangle of the band above
    for (int y = 0; y < height; ++y) {
        const std::uint32_t* line = pixels + static_cast<std::ptrdiff_t>(y) * stride;
        row.clear();
        for (int x = 0; x < width;) {
            if ((line[x] & 0xFFFFFFu) == keyRgb) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < width && (line[x] & 0xFFFFFFu) != keyRgb) ++x;
            row.push_back({static_cast<std::int16_t>(start), static_cast<std::int16_t>(y),
                           static_cast<std::uint16_t>(x - start), 1});
        }
        const bool sameRuns =
            y > 0 && rects.size() - band == row.size() &&
            std::equal(row.begin(), row.end(), rects.begin() + band,
                       [](const xcb_rectangle_t& a, const xcb_rectangle_t& b) {
                           return a.x == b.x && a.width == b.width && b.y + b.height == a.y;
                       });
        if (sameRuns) {
            for (auto it = rects.begin() + band; it != rects.end(); ++it) ++it->height;
        } else {
            band = rects.size();
            rects.insert(rects.end(), row.begin(), row.end());
        }
    }
    return rects;
}

}  // namespace

void X11OverlayWindowSystem::KeepOutOfTheWay(WindowHandle handle) {
    xcb_connection_t* c = Usable(handle);
    if (!c) return;
    const auto window = static_cast<xcb_window_t>(handle.id);
    enum { kType, kDock, kState, kSkipTaskbar, kSkipPager };
    const auto atoms =
        Atoms<5>(c, {"_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_DOCK", "_NET_WM_STATE",
                     "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"});
    if (std::find(atoms.begin(), atoms.end(), XCB_ATOM_NONE) != atoms.end()) return;

    // WORKAROUND(openbox): a normal window following the pointer to the screen's edge is pushed
    // back under the pointer (openbox keeps a tenth of a window on screen), where it would catch
    // the user's clicks. Managers neither decorate, focus nor list a dock, and leave it where it
    // is put. Only the dock is named: a manager that does not know the type treats the window as
    // normal anyway.
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, atoms[kType], XCB_ATOM_ATOM, 32, 1,
                        &atoms[kDock]);

    const auto attributesCookie = xcb_get_window_attributes(c, window);
    const auto geometryCookie = xcb_get_geometry(c, window);
    const auto stateCookie = xcb_get_property(c, 0, window, atoms[kState], XCB_ATOM_ATOM, 0, 64);
    XcbReply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(c, attributesCookie, nullptr));
    XcbReply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(c, geometryCookie, nullptr));
    XcbReply<xcb_get_property_reply_t> state(xcb_get_property_reply(c, stateCookie, nullptr));
    if (!attributes || !geometry) return;

    // Managers stack a focused fullscreen window over every window they manage, whatever its type
    // or state: only a window they leave alone can stay in front of it (StayInFront).
    // WORKAROUND(Qt 6.4): Qt clears override-redirect whenever it sets the window's flags, also on
    // a mapped window, so it is set again each time, mapped or not: a manager started afresh takes
    // on every mapped window without it, and other programs keeping windows in front take such a
    // window for one a manager stacks.
    if (!attributes->override_redirect) {
        const std::uint32_t overrideRedirect = 1;
        xcb_change_window_attributes(c, window, XCB_CW_OVERRIDE_REDIRECT, &overrideRedirect);
    }
    const std::array<xcb_atom_t, 2> skip{atoms[kSkipTaskbar], atoms[kSkipPager]};
    if (attributes->map_state == XCB_MAP_STATE_UNMAPPED) {
        // Managers read the state when they take a window on; keep what the toolkit set there.
        std::vector<xcb_atom_t> states;
        if (state && state->type == XCB_ATOM_ATOM && state->format == 32) {
            const auto* begin = static_cast<const xcb_atom_t*>(xcb_get_property_value(state.get()));
            states.assign(begin, begin + xcb_get_property_value_length(state.get()) / 4);
        }
        for (const xcb_atom_t atom : skip)
            if (std::find(states.begin(), states.end(), atom) == states.end())
                states.push_back(atom);
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, atoms[kState], XCB_ATOM_ATOM, 32,
                            static_cast<std::uint32_t>(states.size()), states.data());
        return;
    }
    // A mapped window's state belongs to the manager: ask it to add the states.
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = atoms[kState];
    message.data.data32[0] = 1;  // add
    message.data.data32[1] = skip[0];
    message.data.data32[2] = skip[1];
    message.data.data32[3] = 1;  // from an application
    xcb_send_event(c, 0, geometry->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&message));
}

void X11OverlayWindowSystem::CutOutColor(WindowHandle handle, const std::uint32_t* pixels,
                                         int width, int height, int stride, ColorValue key) {
    xcb_connection_t* c = Usable(handle);
    if (!c) return;
    const xcb_query_extension_reply_t* shape = xcb_get_extension_data(c, &xcb_shape_id);
    if (!shape || !shape->present) return;

    // X coordinates are 16-bit: no window is larger.
    width = pixels ? std::clamp(width, 0, 32767) : 0;
    height = pixels ? std::clamp(height, 0, 32767) : 0;
    const std::vector<xcb_rectangle_t> rects =
        OpaqueRectangles(pixels, width, height, std::max(stride, width), ArgbOf(key) & 0xFFFFFFu);

    SetShapeRectangles(c, XCB_SHAPE_SK_BOUNDING, static_cast<xcb_window_t>(handle.id), rects);
}

void X11OverlayWindowSystem::LetClicksThrough(WindowHandle handle, bool through) {
    xcb_connection_t* c = Usable(handle);
    if (!c) return;
    const xcb_query_extension_reply_t* shape = xcb_get_extension_data(c, &xcb_shape_id);
    if (!shape || !shape->present) return;
    const auto window = static_cast<xcb_window_t>(handle.id);
    clicksThrough_ = through;
    cover_.Cover(c, window, picture_, !through);
    if (through)
        xcb_shape_rectangles(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, XCB_CLIP_ORDERING_UNSORTED,
                             window, 0, 0, 0, nullptr);
    else
        // No mask: the input shape goes, and the server takes input within the bounding shape.
        xcb_shape_mask(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, window, 0, 0, XCB_NONE);
}

void X11OverlayWindowSystem::TakeClicksOnPicture(WindowHandle handle, const std::uint32_t* pixels,
                                                 int width, int height, int stride,
                                                 ColorValue key) {
    xcb_connection_t* c = Usable(handle);
    if (!c) return;
    const xcb_query_extension_reply_t* shape = xcb_get_extension_data(c, &xcb_shape_id);
    if (!shape || !shape->present) return;
    width = pixels ? std::clamp(width, 0, 32767) : 0;
    height = pixels ? std::clamp(height, 0, 32767) : 0;
    picture_ =
        OpaqueRectangles(pixels, width, height, std::max(stride, width), ArgbOf(key) & 0xFFFFFFu);
    cover_.Cover(c, static_cast<std::uint32_t>(handle.id), picture_, !clicksThrough_);
    Stacking().SetCompanion(cover_.Window());
}

bool X11OverlayWindowSystem::AimAtWindow(std::string_view eventType, void* event,
                                         WindowHandle window) {
    return eventType == "xcb_generic_event_t" && window.id && cover_.AimAtWindow(event);
}

void X11OverlayWindowSystem::Flush(WindowHandle handle) {
    if (xcb_connection_t* c = Usable(handle)) xcb_flush(c);
}

void X11OverlayWindowSystem::WaitUntilDone(WindowHandle handle) {
    if (xcb_connection_t* c = Usable(handle))
        XcbReply<xcb_get_input_focus_reply_t>(
            xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

void X11OverlayWindowSystem::Place(WindowHandle handle, int x, int y, int width, int height) {
    xcb_connection_t* c = Usable(handle);
    if (!c) return;
    const std::uint32_t values[] = {static_cast<std::uint32_t>(std::clamp(x, -32768, 32767)),
                                    static_cast<std::uint32_t>(std::clamp(y, -32768, 32767)),
                                    static_cast<std::uint32_t>(std::clamp(width, 1, 32767)),
                                    static_cast<std::uint32_t>(std::clamp(height, 1, 32767))};
    xcb_configure_window(c, static_cast<xcb_window_t>(handle.id),
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                             XCB_CONFIG_WINDOW_HEIGHT,
                         values);
    cover_.Follow(x, y, width, height);
}

std::optional<MoveNotice> X11OverlayWindowSystem::MoveNoticeOf(std::string_view eventType,
                                                               const void* event,
                                                               WindowHandle window, int width,
                                                               int height) {
    if (eventType != "xcb_generic_event_t" || !event) return std::nullopt;
    const auto* generic = static_cast<const xcb_generic_event_t*>(event);
    if ((generic->response_type & 0x7f) != XCB_CONFIGURE_NOTIFY) return std::nullopt;
    const auto* notice = static_cast<const xcb_configure_notify_event_t*>(event);
    if (notice->window != window.id || notice->event != window.id || notice->width != width ||
        notice->height != height)
        return std::nullopt;
    return MoveNotice{notice->x, notice->y};
}

X11CompositorWatch& X11OverlayWindowSystem::Watch() {
    if (!watch_) watch_ = std::make_unique<X11CompositorWatch>();
    return *watch_;
}

bool X11OverlayWindowSystem::OpacityShows() {
    return Watch().Runs();
}

int X11OverlayWindowSystem::OpacityNewsDescriptor() {
    return Watch().Descriptor();
}

bool X11OverlayWindowSystem::TakeOpacityNews() {
    return Watch().TakeNews();
}

X11StackingWatch& X11OverlayWindowSystem::Stacking() {
    if (!stacking_) stacking_ = std::make_unique<X11StackingWatch>();
    return *stacking_;
}

void X11OverlayWindowSystem::StayInFront(WindowHandle handle, bool onTop) {
    // A window keeps its place in the stack while unmapped: this may come before the map.
    if (!Usable(handle)) return;
    Stacking().Keep(static_cast<std::uint32_t>(handle.id), onTop);
}

int X11OverlayWindowSystem::StackingNewsDescriptor() {
    return Stacking().Descriptor();
}

void X11OverlayWindowSystem::TakeStackingNews() {
    Stacking().TakeNews();
}

}  // namespace vp
