#include "platform/x11/X11StackingWatch.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <vector>
#include "core/ScreenCover.h"
#include "platform/x11/XcbReply.h"

namespace vp {

X11StackingWatch::X11StackingWatch() {
    int screenNumber = 0;
    c_ = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(c_)) return;
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c_));
    for (int i = 0; i < screenNumber && it.rem; ++i) xcb_screen_next(&it);
    if (!it.rem) return;
    root_ = it.data->root;
    monitors_.emplace(c_, root_);
    // Ask for the news before reading the frames, so that none made meanwhile is missed.
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c_, root_, XCB_CW_EVENT_MASK, &mask);

    // The frames of the clients already managed: their parents.
    const char* name = "_NET_CLIENT_LIST";
    XcbReply<xcb_intern_atom_reply_t> atom(xcb_intern_atom_reply(
        c_, xcb_intern_atom(c_, 1, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr));
    if (!atom || !atom->atom) return;
    XcbReply<xcb_get_property_reply_t> list(xcb_get_property_reply(
        c_, xcb_get_property(c_, 0, root_, atom->atom, XCB_ATOM_WINDOW, 0, 4096), nullptr));
    if (!list || list->format != 32) return;
    const auto* clients = static_cast<const xcb_window_t*>(xcb_get_property_value(list.get()));
    const int count = xcb_get_property_value_length(list.get()) / 4;
    std::vector<xcb_query_tree_cookie_t> cookies;
    for (int i = 0; i < count; ++i) cookies.push_back(xcb_query_tree(c_, clients[i]));
    for (const xcb_query_tree_cookie_t cookie : cookies) {
        XcbReply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c_, cookie, nullptr));
        if (tree && tree->parent != root_) frames_.insert(tree->parent);
    }
}

X11StackingWatch::~X11StackingWatch() {
    if (c_) xcb_disconnect(c_);
}

int X11StackingWatch::Descriptor() const {
    return root_ && !xcb_connection_has_error(c_) ? xcb_get_file_descriptor(c_) : -1;
}

bool X11StackingWatch::Managed(std::uint32_t window, bool overrideRedirect) const {
    return window != window_ && (!overrideRedirect || frames_.count(window));
}

bool X11StackingWatch::MayCover(int x, int y, int width, int height) {
    if (x <= 0 && y <= 0 && x + width >= rootWidth_ && y + height >= rootHeight_) return true;
    const ScreenRect rect{x, y, width, height};
    for (const ScreenRect& m : monitors_->All())
        if (rect.left <= m.left && rect.top <= m.top && rect.Right() >= m.Right() &&
            rect.Bottom() >= m.Bottom())
            return true;
    return false;
}

int X11StackingWatch::Cover(const std::vector<Child>& stack, int top) {
    const std::vector<ScreenRect>& monitors = monitors_->All();
    std::vector<ScreenRect> windows;
    for (int i = static_cast<int>(stack.size()) - 1; i > top; --i) {
        const Child& child = stack[static_cast<std::size_t>(i)];
        if (!child.viewable || !child.unmanaged) continue;
        windows.push_back(child.rect);
        if (CoversEveryMonitor(windows, monitors)) return i;
    }
    return -1;
}

void X11StackingWatch::LookForCover() {
    const std::vector<Child> stack = Stack();
    int top = -1;
    for (int i = 0; i < static_cast<int>(stack.size()); ++i)
        if (stack[static_cast<std::size_t>(i)].viewable &&
            stack[static_cast<std::size_t>(i)].managed)
            top = i;
    covered_ = Cover(stack, top) >= 0;
}

std::vector<X11StackingWatch::Child> X11StackingWatch::Stack() {
    const auto treeCookie = xcb_query_tree(c_, root_);
    const auto rootCookie = xcb_get_geometry(c_, root_);
    XcbReply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c_, treeCookie, nullptr));
    XcbReply<xcb_get_geometry_reply_t> root(xcb_get_geometry_reply(c_, rootCookie, nullptr));
    if (!tree || !root) return {};
    // The screen's size changes with the monitors (RandR): read it afresh each time.
    rootWidth_ = root->width;
    rootHeight_ = root->height;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    const auto count = static_cast<std::size_t>(xcb_query_tree_children_length(tree.get()));
    std::vector<xcb_get_window_attributes_cookie_t> attributeCookies(count);
    std::vector<xcb_get_geometry_cookie_t> geometryCookies(count);
    for (std::size_t i = 0; i < count; ++i) {
        attributeCookies[i] = xcb_get_window_attributes(c_, children[i]);
        geometryCookies[i] = xcb_get_geometry(c_, children[i]);
    }
    std::vector<Child> stack(count);
    // Children come bottom to top; every reply is taken, so none is left waiting.
    for (std::size_t i = 0; i < count; ++i) {
        XcbReply<xcb_get_window_attributes_reply_t> a(
            xcb_get_window_attributes_reply(c_, attributeCookies[i], nullptr));
        XcbReply<xcb_get_geometry_reply_t> g(
            xcb_get_geometry_reply(c_, geometryCookies[i], nullptr));
        Child& child = stack[i];
        child.window = children[i];
        if (!a || !g || children[i] == window_ || children[i] == companion_) continue;
        child.viewable = a->map_state == XCB_MAP_STATE_VIEWABLE;
        child.managed = Managed(children[i], a->override_redirect);
        const int border = 2 * g->border_width;
        child.unmanaged = a->override_redirect && !child.managed;
        child.rect = {g->x, g->y, g->width + border, g->height + border};
    }
    return stack;
}

std::uint32_t X11StackingWatch::TopManaged() {
    std::uint32_t top = 0;
    for (const Child& child : Stack())
        if (child.viewable && child.managed) top = child.window;
    return top;
}

bool X11StackingWatch::PutInFront() {
    const std::vector<Child> stack = Stack();
    const int count = static_cast<int>(stack.size());
    int self = -1;
    int top = -1;  // the topmost managed window
    for (int i = 0; i < count; ++i) {
        const Child& child = stack[static_cast<std::size_t>(i)];
        if (child.window == window_) self = i;
        if (child.viewable && child.managed) top = i;
    }
    // A locker or saver lies above every window a manager stacks; a cover below the topmost of
    // those is a window drawn as the desktop, which the kept window stays in front of.
    const int cover = Cover(stack, top);
    covered_ = cover >= 0;
    if (self < 0 || (self > top && (cover < 0 || self < cover))) return false;
    std::uint32_t values[] = {0, XCB_STACK_MODE_ABOVE};
    if (top >= 0) {
        values[0] = stack[static_cast<std::size_t>(top)].window;
    } else {
        values[0] = stack[static_cast<std::size_t>(cover)].window;
        values[1] = XCB_STACK_MODE_BELOW;
    }
    xcb_configure_window(c_, window_, XCB_CONFIG_WINDOW_SIBLING | XCB_CONFIG_WINDOW_STACK_MODE,
                         values);
    return true;
}

void X11StackingWatch::Keep(std::uint32_t window, bool onTop) {
    if (!root_ || xcb_connection_has_error(c_)) return;
    window_ = window;
    onTop_ = onTop;
    newcomers_.clear();
    if (!window_) return;
    if (onTop_) {
        PutInFront();
    } else if (LookForCover(); const std::uint32_t top = TopManaged()) {
        const std::uint32_t values[] = {top, XCB_STACK_MODE_BELOW};
        xcb_configure_window(c_, window_, XCB_CONFIG_WINDOW_SIBLING | XCB_CONFIG_WINDOW_STACK_MODE,
                             values);
    }
    StackCompanion();
    xcb_flush(c_);
    // The round trips above may have queued news that the descriptor no longer shows.
    TakeNews();
}

void X11StackingWatch::StackCompanion() {
    if (!companion_ || !window_) return;
    const std::uint32_t values[] = {window_, XCB_STACK_MODE_BELOW};
    xcb_configure_window(c_, companion_, XCB_CONFIG_WINDOW_SIBLING | XCB_CONFIG_WINDOW_STACK_MODE,
                         values);
}

void X11StackingWatch::TakeNews() {
    if (!root_) return;
    // Restacking asks the server for the stack, and news that comes meanwhile is queued where the
    // descriptor no longer shows it: read on until a round asks for nothing. A flood of news (a
    // window dragged) is left to the next call after a few rounds, so that the program's own
    // events are not held up: more news follows then anyway.
    for (int round = 0; round < 8; ++round) {
        bool inFront = false;     // the kept window may have to go back in front
        std::uint32_t below = 0;  // the newcomer to go behind
        bool coverNews = false;   // a screen cover may have come or gone
        bool any = false;
        while (xcb_generic_event_t* event = xcb_poll_for_event(c_)) {
            any = true;
            // The monitors a cover must cover.
            if (monitors_->Notice(event)) coverNews = true;
            // A window that goes may be a cover's.
            bool gone = false;
            std::uint32_t window = 0;
            bool overrideRedirect = false;
            bool shown = false;
            bool mayCover = false;
            switch (event->response_type & 0x7F) {
                case XCB_MAP_NOTIFY: {
                    const auto* e = reinterpret_cast<xcb_map_notify_event_t*>(event);
                    window = e->window;
                    overrideRedirect = e->override_redirect;
                    shown = true;
                    // A locker may map a window made long before, below the kept one.
                    mayCover = true;
                    break;
                }
                case XCB_CONFIGURE_NOTIFY: {
                    const auto* e = reinterpret_cast<xcb_configure_notify_event_t*>(event);
                    window = e->window;
                    overrideRedirect = e->override_redirect;
                    const int border = 2 * e->border_width;
                    mayCover = MayCover(e->x, e->y, e->width + border, e->height + border);
                    break;
                }
                case XCB_REPARENT_NOTIFY: {
                    const auto* e = reinterpret_cast<xcb_reparent_notify_event_t*>(event);
                    if (e->parent != root_) frames_.insert(e->parent);
                    break;
                }
                case XCB_UNMAP_NOTIFY: {
                    const auto* e = reinterpret_cast<xcb_unmap_notify_event_t*>(event);
                    window = e->window;
                    gone = true;
                    break;
                }
                case XCB_DESTROY_NOTIFY: {
                    const auto* e = reinterpret_cast<xcb_destroy_notify_event_t*>(event);
                    frames_.erase(e->window);
                    newcomers_.erase(e->window);
                    window = e->window;
                    gone = true;
                    break;
                }
                default:
                    break;  // errors of a restack behind a window that went away meanwhile, too
            }
            std::free(event);
            if (!window_ || !window || window == window_ || window == companion_) continue;
            if (gone) {
                // Only while covered: menus and tool tips come and go all the time.
                if (covered_.value_or(false)) coverNews = true;
                continue;
            }
            if (!Managed(window, overrideRedirect)) {
                // Menus and other copies' windows move often; only a screen cover matters.
                if (mayCover || (covered_.value_or(false) && shown)) {
                    if (onTop_)
                        inFront = true;
                    else
                        coverNews = true;
                }
                continue;
            }
            if (onTop_) {
                inFront = true;
            } else {
                if (shown) newcomers_.insert(window);
                if (newcomers_.count(window)) below = window;
            }
        }
        if (!any || !window_) return;
        bool moved = false;
        if (inFront) {
            moved = PutInFront();
        } else if (coverNews) {
            LookForCover();
        }
        if (!inFront && below) {
            const std::uint32_t values[] = {below, XCB_STACK_MODE_BELOW};
            xcb_configure_window(c_, window_,
                                 XCB_CONFIG_WINDOW_SIBLING | XCB_CONFIG_WINDOW_STACK_MODE, values);
            moved = true;
        }
        if (moved) {
            StackCompanion();
            xcb_flush(c_);
        }
        if (!inFront) return;
    }
}

}  // namespace vp
