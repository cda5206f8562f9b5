#include "platform/x11/X11OverlaySurface.h"

#include <unistd.h>
#include <xcb/screensaver.h>
#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

#include "platform/x11/X11DisplayFailure.h"
#include "platform/x11/X11ShapeRegion.h"
#include "platform/x11/XcbReply.h"

namespace vp {

namespace {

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
                                              std::uint32_t keyRgb) {
    std::vector<xcb_rectangle_t> rects;
    if (!pixels) return rects;
    // X coordinates are 16-bit: no window is larger.
    width = std::clamp(width, 0, 32767);
    height = std::clamp(height, 0, 32767);
    std::vector<xcb_rectangle_t> row;
    std::size_t band = 0;  // first rectangle of the band above
    for (int y = 0; y < height; ++y) {
        const std::uint32_t* line = pixels + static_cast<std::ptrdiff_t>(y) * width;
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

std::uint32_t Coordinate(int v) {
    return static_cast<std::uint32_t>(std::clamp(v, -32768, 32767));
}

std::uint32_t Side(int v) {
    return static_cast<std::uint32_t>(std::clamp(v, 1, 32767));
}

void SetText(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property, xcb_atom_t type,
             const std::string& text) {
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, property, type, 8,
                        static_cast<std::uint32_t>(text.size()), text.data());
}

}  // namespace

void X11OverlaySurface::FreeEvent::operator()(xcb_generic_event_t* e) const {
    std::free(e);
}

X11OverlaySurface::X11OverlaySurface(const OverlaySurfaceStart& start,
                                     IOverlaySurfaceEvents& events)
    : events_(events), onTop_(start.onTop) {
    int screenNumber = 0;
    connection_.reset(xcb_connect(nullptr, &screenNumber));
    c_ = connection_.get();
    if (const int error = xcb_connection_has_error(c_)) {
        throw std::runtime_error(
            DescribeDisplayFailure(nullptr, error, std::getenv("WAYLAND_DISPLAY")));
    }
    const xcb_setup_t* setup = xcb_get_setup(c_);
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(setup);
    for (int i = 0; i < screenNumber && it.rem; ++i) xcb_screen_next(&it);
    if (!it.rem)
        throw std::runtime_error("The X server has no screen " + std::to_string(screenNumber) +
                                 ".");
    const xcb_screen_t& screen = *it.data;
    root_ = screen.root;
    rootWidth_ = screen.width_in_pixels;
    rootHeight_ = screen.height_in_pixels;

    // Pictures are 32-bit words 0x00RRGGBB: a 24-bit true-colour visual with 32 bits a pixel
    // takes them as they are, bar the byte order.
    bool wordPixels = false;
    for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb_format_next(&f))
        if (f.data->depth == 24 && f.data->bits_per_pixel == 32) wordPixels = true;
    xcb_visualid_t visual = 0;
    for (auto d = xcb_screen_allowed_depths_iterator(&screen); d.rem && !visual;
         xcb_depth_next(&d)) {
        if (d.data->depth != 24) continue;
        for (auto v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v)) {
            const xcb_visualtype_t& t = *v.data;
            if (t._class == XCB_VISUAL_CLASS_TRUE_COLOR && t.red_mask == 0xFF0000u &&
                t.green_mask == 0xFF00u && t.blue_mask == 0xFFu &&
                (!visual || t.visual_id == screen.root_visual))
                visual = t.visual_id;
        }
    }
    if (!visual || !wordPixels) {
        throw std::runtime_error("The X server offers no 24-bit colour for the overlay's window.");
    }
    swapBytes_ = (setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST) !=
                 (std::endian::native == std::endian::little);
    if (visual != screen.root_visual) {
        colormap_ = xcb_generate_id(c_);
        xcb_create_colormap(c_, XCB_COLORMAP_ALLOC_NONE, colormap_, root_, visual);
    }

    // No background until the first picture, so nothing flashes; unmanaged for its whole life.
    window_ = xcb_generate_id(c_);
    const std::uint32_t values[] = {XCB_BACK_PIXMAP_NONE, 0, 1,
                                    XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE |
                                        XCB_EVENT_MASK_POINTER_MOTION |
                                        XCB_EVENT_MASK_ENTER_WINDOW | XCB_EVENT_MASK_LEAVE_WINDOW,
                                    colormap_ ? colormap_ : screen.default_colormap};
    xcb_create_window(c_, 24, window_, root_, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, visual,
                      XCB_CW_BACK_PIXMAP | XCB_CW_BORDER_PIXEL | XCB_CW_OVERRIDE_REDIRECT |
                          XCB_CW_EVENT_MASK | XCB_CW_COLORMAP,
                      values);
    gc_ = xcb_generate_id(c_);
    xcb_create_gc(c_, gc_, window_, 0, nullptr);
    // The desktop's size changes with the monitors.
    const std::uint32_t rootEvents = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(c_, root_, XCB_CW_EVENT_MASK, &rootEvents);

    const xcb_query_extension_reply_t* shape = xcb_get_extension_data(c_, &xcb_shape_id);
    hasShape_ = shape && shape->present;
    // The server's own screen saver blanks the screen, and lockers start with it.
    const xcb_query_extension_reply_t* saver = xcb_get_extension_data(c_, &xcb_screensaver_id);
    if (saver && saver->present) {
        saverEvent_ = static_cast<std::uint8_t>(saver->first_event + XCB_SCREENSAVER_NOTIFY);
        xcb_screensaver_select_input(c_, root_, XCB_SCREENSAVER_EVENT_NOTIFY_MASK);
        XcbReply<xcb_screensaver_query_info_reply_t> info(
            xcb_screensaver_query_info_reply(c_, xcb_screensaver_query_info(c_, root_), nullptr));
        saverOn_ = info && (info->state == XCB_SCREENSAVER_STATE_ON ||
                            info->state == XCB_SCREENSAVER_STATE_CYCLE);
    }
    SetProperties(start);
    KeepQueuedEvents();
    xcb_flush(c_);
}

void X11OverlaySurface::Disconnect::operator()(xcb_connection_t* c) const {
    xcb_disconnect(c);
}

// The cover goes before the connection it was made on, which goes last.
X11OverlaySurface::~X11OverlaySurface() {
    if (!Usable()) return;
    xcb_destroy_window(c_, window_);
    if (pixmap_) xcb_free_pixmap(c_, pixmap_);
    if (colormap_) xcb_free_colormap(c_, colormap_);
    xcb_free_gc(c_, gc_);
    xcb_flush(c_);
}

void X11OverlaySurface::SetProperties(const OverlaySurfaceStart& start) {
    enum {
        kName,
        kUtf8,
        kPid,
        kType,
        kDock,
        kState,
        kAbove,
        kSkipTaskbar,
        kSkipPager,
        kOpacity,
        kCount
    };
    const auto atoms = Atoms<kCount>(
        c_, {"_NET_WM_NAME", "UTF8_STRING", "_NET_WM_PID", "_NET_WM_WINDOW_TYPE",
             "_NET_WM_WINDOW_TYPE_DOCK", "_NET_WM_STATE", "_NET_WM_STATE_ABOVE",
             "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER", "_NET_WM_WINDOW_OPACITY"});
    stateAtom_ = atoms[kState];
    aboveAtom_ = atoms[kAbove];
    skipTaskbarAtom_ = atoms[kSkipTaskbar];
    skipPagerAtom_ = atoms[kSkipPager];
    opacityAtom_ = atoms[kOpacity];

    SetText(c_, window_, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, start.title);
    SetText(c_, window_, atoms[kName], atoms[kUtf8], start.title);
    const std::string name = start.programName.empty() ? "VeltranePro" : start.programName;
    SetText(c_, window_, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, name + '\0' + name + '\0');
    // Tools find a program's windows by its process, which is only told apart by its machine.
    std::array<char, 256> host{};
    if (gethostname(host.data(), host.size() - 1) == 0)
        SetText(c_, window_, XCB_ATOM_WM_CLIENT_MACHINE, XCB_ATOM_STRING, host.data());
    const auto pid = static_cast<std::uint32_t>(getpid());
    xcb_change_property(c_, XCB_PROP_MODE_REPLACE, window_, atoms[kPid], XCB_ATOM_CARDINAL, 32, 1,
                        &pid);
    // WM_HINTS: the input hint alone, and it says no: the window never takes the focus.
    const std::uint32_t hints[9] = {1, 0, 0, 0, 0, 0, 0, 0, 0};
    xcb_change_property(c_, XCB_PROP_MODE_REPLACE, window_, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS,
                        32, 9, hints);
    // Compositors read the type: a dock gets no shadow and no fading.
    if (atoms[kType] && atoms[kDock])
        xcb_change_property(c_, XCB_PROP_MODE_REPLACE, window_, atoms[kType], XCB_ATOM_ATOM, 32, 1,
                            &atoms[kDock]);
    WriteState();
}

void X11OverlaySurface::WriteState() {
    if (!stateAtom_) return;
    std::vector<xcb_atom_t> states;
    for (const xcb_atom_t atom : {skipTaskbarAtom_, skipPagerAtom_, onTop_ ? aboveAtom_ : 0u})
        if (atom) states.push_back(atom);
    xcb_change_property(c_, XCB_PROP_MODE_REPLACE, window_, stateAtom_, XCB_ATOM_ATOM, 32,
                        static_cast<std::uint32_t>(states.size()), states.data());
}

bool X11OverlaySurface::Usable() const {
    return c_ && !xcb_connection_has_error(c_);
}

void X11OverlaySurface::Show() {
    if (!Usable() || shown_) return;
    xcb_map_window(c_, window_);
    shown_ = true;
    UpdateCover();
    stacking_.Keep(window_, onTop_);
}

void X11OverlaySurface::Hide() {
    if (!Usable() || !shown_) return;
    xcb_unmap_window(c_, window_);
    shown_ = false;
    UpdateCover();
}

void X11OverlaySurface::Place(int x, int y, int width, int height) {
    if (!Usable()) return;
    const std::uint32_t values[] = {Coordinate(x), Coordinate(y), Side(width), Side(height)};
    xcb_configure_window(c_, window_,
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                             XCB_CONFIG_WINDOW_HEIGHT,
                         values);
    cover_.Follow(x, y, width, height);
}

void X11OverlaySurface::Paint(const ArgbImage& picture) {
    if (!Usable() || picture.Empty()) return;
    const int width = std::min(picture.Width(), 32767);
    const int height = std::min(picture.Height(), 32767);
    const bool newPixmap = !pixmap_ || width != pixmapWidth_ || height != pixmapHeight_;
    if (newPixmap) {
        if (pixmap_) xcb_free_pixmap(c_, pixmap_);
        pixmap_ = xcb_generate_id(c_);
        xcb_create_pixmap(c_, depth_, pixmap_, window_, static_cast<std::uint16_t>(width),
                          static_cast<std::uint16_t>(height));
        pixmapWidth_ = width;
        pixmapHeight_ = height;
    }
    // In bands of rows that each fit into one request.
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    const std::size_t maxBytes = static_cast<std::size_t>(xcb_get_maximum_request_length(c_)) * 4;
    const int rowsPerRequest = static_cast<int>(
        std::max<std::size_t>(1, (maxBytes - 64) / std::max<std::size_t>(rowBytes, 1)));
    std::vector<std::uint32_t> swapped;
    for (int y = 0; y < height; y += rowsPerRequest) {
        const int rows = std::min(rowsPerRequest, height - y);
        const std::uint32_t* data = picture.Row(y);
        const std::size_t count = static_cast<std::size_t>(width) * rows;
        if (swapBytes_) {
            swapped.assign(data, data + count);
            for (std::uint32_t& p : swapped)
                p = (p >> 24) | ((p >> 8) & 0xFF00u) | ((p << 8) & 0xFF0000u) | (p << 24);
            data = swapped.data();
        }
        xcb_put_image(
            c_, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap_, gc_, static_cast<std::uint16_t>(width),
            static_cast<std::uint16_t>(rows), 0, static_cast<std::int16_t>(y), 0, depth_,
            static_cast<std::uint32_t>(count * 4), reinterpret_cast<const std::uint8_t*>(data));
    }
    // The server paints the window from its background whenever it shows again: nothing is asked
    // of the program on an expose.
    if (newPixmap) xcb_change_window_attributes(c_, window_, XCB_CW_BACK_PIXMAP, &pixmap_);
    xcb_clear_area(c_, 0, window_, 0, 0, 0, 0);
}

void X11OverlaySurface::Cut(const OverlayShape& shape, const ArgbImage& picture) {
    if (!Usable() || !hasShape_) return;
    const std::uint32_t key = ArgbOf(shape.key) & 0xFFFFFFu;
    const std::uint32_t* cut = shape.thinned ? shape.door.data() : picture.Data();
    SetShapeRectangles(c_, XCB_SHAPE_SK_BOUNDING, window_,
                       OpaqueRectangles(cut, picture.Width(), picture.Height(), key));
    // The door's holes are in the picture: its clicks are taken all the same.
    picture_ = shape.thinned
                   ? OpaqueRectangles(picture.Data(), picture.Width(), picture.Height(), key)
                   : std::vector<xcb_rectangle_t>();
    UpdateCover();
}

void X11OverlaySurface::UpdateCover() {
    if (!hasShape_) return;
    cover_.Cover(c_, window_, picture_, shown_ && !clicksThrough_);
    stacking_.SetCompanion(cover_.Window());
    KeepQueuedEvents();
}

void X11OverlaySurface::SetOpacity(std::uint8_t alpha, std::optional<ColorValue>) {
    if (!Usable() || !opacityAtom_ || alpha == alpha_) return;
    alpha_ = alpha;
    if (alpha == 255) {
        xcb_delete_property(c_, window_, opacityAtom_);
        return;
    }
    const std::uint32_t opacity = alpha * 0x01010101u;
    xcb_change_property(c_, XCB_PROP_MODE_REPLACE, window_, opacityAtom_, XCB_ATOM_CARDINAL, 32, 1,
                        &opacity);
}

void X11OverlaySurface::LetClicksThrough(bool through) {
    if (!Usable() || !hasShape_) return;
    clicksThrough_ = through;
    UpdateCover();
    if (through)
        xcb_shape_rectangles(c_, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, XCB_CLIP_ORDERING_UNSORTED,
                             window_, 0, 0, 0, nullptr);
    else
        // No mask: the input region goes, and the server takes input within the bounding region.
        xcb_shape_mask(c_, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, window_, 0, 0, XCB_NONE);
}

void X11OverlaySurface::KeepInFront(bool onTop) {
    if (!Usable()) return;
    onTop_ = onTop;
    WriteState();
    if (shown_) stacking_.Keep(window_, onTop_);
}

void X11OverlaySurface::Flush() {
    if (Usable()) xcb_flush(c_);
}

void X11OverlaySurface::WaitUntilShown() {
    if (!Usable()) return;
    XcbReply<xcb_get_input_focus_reply_t>(
        xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));
    KeepQueuedEvents();
}

std::vector<int> X11OverlaySurface::NewsDescriptors() const {
    std::vector<int> descriptors;
    // A broken connection stays readable for ever: it is no longer watched.
    for (const int fd : {Usable() ? xcb_get_file_descriptor(c_) : -1, compositor_.Descriptor(),
                         stacking_.Descriptor()})
        if (fd >= 0) descriptors.push_back(fd);
    return descriptors;
}

void X11OverlaySurface::KeepQueuedEvents() const {
    if (!c_) return;
    while (xcb_generic_event_t* e = xcb_poll_for_queued_event(c_)) waiting_.emplace_back(e);
}

X11OverlaySurface::Event X11OverlaySurface::NextEvent() {
    if (!waiting_.empty()) {
        Event e = std::move(waiting_.front());
        waiting_.pop_front();
        return e;
    }
    return Event(Usable() ? xcb_poll_for_event(c_) : nullptr);
}

void X11OverlaySurface::TakeNews() {
    // Each event may run a handler that waits for the server again and reads more: they queue up
    // behind.
    while (Event e = NextEvent()) Handle(*e);
    if (compositor_.TakeNews()) events_.ScreenChanged();
    stacking_.TakeNews();
    TellLock();
}

bool X11OverlaySurface::LockUnsaid() const {
    const std::optional<bool> covered = stacking_.Covered();
    return saverSaid_ != saverOn_ || (covered && covered != coverSaid_);
}

void X11OverlaySurface::TellLock() {
    // Each word may hide or show the window, which looks at the stack again.
    if (saverSaid_ != saverOn_) {
        saverSaid_ = saverOn_;
        events_.SessionLock(LockSource::kServerScreenSaver, saverOn_);
    }
    if (const std::optional<bool> covered = stacking_.Covered(); covered && covered != coverSaid_) {
        coverSaid_ = covered;
        events_.SessionLock(LockSource::kScreenCover, *covered);
    }
}

void X11OverlaySurface::Handle(const xcb_generic_event_t& event) {
    if (saverEvent_ && (event.response_type & 0x7F) == saverEvent_) {
        const auto& e = reinterpret_cast<const xcb_screensaver_notify_event_t&>(event);
        saverOn_ = e.state == XCB_SCREENSAVER_STATE_ON || e.state == XCB_SCREENSAVER_STATE_CYCLE;
        return;
    }
    const xcb_window_t cover = cover_.Window();
    auto ours = [&](xcb_window_t w) { return w == window_ || (cover && w == cover); };
    switch (event.response_type & 0x7F) {
        case XCB_BUTTON_PRESS:
        case XCB_BUTTON_RELEASE: {
            const auto& e = reinterpret_cast<const xcb_button_press_event_t&>(event);
            if (!ours(e.event)) return;
            const bool press = (event.response_type & 0x7F) == XCB_BUTTON_PRESS;
            Pointer(press ? PointerEvent::Kind::kPress : PointerEvent::Kind::kRelease, e.detail,
                    e.state, e.event_x, e.event_y, e.root_x, e.root_y, e.time);
            return;
        }
        case XCB_MOTION_NOTIFY: {
            const auto& e = reinterpret_cast<const xcb_motion_notify_event_t&>(event);
            if (!ours(e.event)) return;
            Pointer(PointerEvent::Kind::kMove, 0, e.state, e.event_x, e.event_y, e.root_x, e.root_y,
                    e.time);
            return;
        }
        case XCB_ENTER_NOTIFY:
        case XCB_LEAVE_NOTIFY: {
            const auto& e = reinterpret_cast<const xcb_enter_notify_event_t&>(event);
            if (!ours(e.event)) return;
            const bool enter = (event.response_type & 0x7F) == XCB_ENTER_NOTIFY;
            // Another program's grab takes the pointer away in the middle of a drag.
            Pointer(enter ? PointerEvent::Kind::kEnter : PointerEvent::Kind::kLeave, 0, e.state,
                    e.event_x, e.event_y, e.root_x, e.root_y, e.time,
                    !enter && e.mode == XCB_NOTIFY_MODE_GRAB);
            return;
        }
        case XCB_CONFIGURE_NOTIFY: {
            const auto& e = reinterpret_cast<const xcb_configure_notify_event_t&>(event);
            if (e.window != root_ || (e.width == rootWidth_ && e.height == rootHeight_)) return;
            rootWidth_ = e.width;
            rootHeight_ = e.height;
            events_.ScreenChanged();
            return;
        }
        default:
            return;
    }
}

void X11OverlaySurface::Pointer(PointerEvent::Kind kind, std::uint8_t detail, std::uint16_t state,
                                std::int16_t x, std::int16_t y, std::int16_t rootX,
                                std::int16_t rootY, std::uint32_t time, bool pointerTaken) {
    PointerEvent e;
    e.kind = kind;
    if (kind == PointerEvent::Kind::kPress || kind == PointerEvent::Kind::kRelease) {
        // Buttons 4 to 7 are the wheel's steps, which no control takes.
        if (detail == 1)
            e.button = MouseButton::kLeft;
        else if (detail == 2)
            e.button = MouseButton::kMiddle;
        else if (detail == 3)
            e.button = MouseButton::kRight;
        else
            return;
    }
    e.before.buttons = MouseButtons()
                           .With(MouseButton::kLeft, state & XCB_BUTTON_MASK_1)
                           .With(MouseButton::kMiddle, state & XCB_BUTTON_MASK_2)
                           .With(MouseButton::kRight, state & XCB_BUTTON_MASK_3);
    e.before.shift = state & XCB_MOD_MASK_SHIFT;
    e.before.ctrl = state & XCB_MOD_MASK_CONTROL;
    e.before.alt = state & XCB_MOD_MASK_1;
    e.x = x;
    e.y = y;
    e.screenX = rootX;
    e.screenY = rootY;
    e.timeMs = time;
    e.pointerTaken = pointerTaken;
    events_.Pointer(e);
}

std::unique_ptr<IOverlaySurface> CreateX11OverlaySurface(const OverlaySurfaceStart& start,
                                                         IOverlaySurfaceEvents& events) {
    return std::make_unique<X11OverlaySurface>(start, events);
}

}  // namespace vp
