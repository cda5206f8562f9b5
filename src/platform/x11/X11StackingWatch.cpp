#include "platform/x11/X11StackingWatch.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <vector>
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

std::uint32_t X11StackingWatch::TopManaged() {
    XcbReply<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(c_, xcb_query_tree(c_, root_), nullptr));
    if (!tree) return 0;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    const int count = xcb_query_tree_children_length(tree.get());
    std::vector<xcb_get_window_attributes_cookie_t> cookies;
    for (int i = 0; i < count; ++i) cookies.push_back(xcb_get_window_attributes(c_, children[i]));
    std::uint32_t top = 0;
    // Children come bottom to top; every reply is taken, so none is left waiting.
    for (int i = 0; i < count; ++i) {
        XcbReply<xcb_get_window_attributes_reply_t> a(
            xcb_get_window_attributes_reply(c_, cookies[static_cast<std::size_t>(i)], nullptr));
        if (a && a->map_state == XCB_MAP_STATE_VIEWABLE &&
            Managed(children[i], a->override_redirect))
            top = children[i];
    }
    return top;
}

void X11StackingWatch::Keep(std::uint32_t window, bool onTop) {
    if (!root_ || xcb_connection_has_error(c_)) return;
    window_ = window;
    onTop_ = onTop;
    newcomers_.clear();
    if (!window_) return;
    if (onTop_) {
        const std::uint32_t above = XCB_STACK_MODE_ABOVE;
        xcb_configure_window(c_, window_, XCB_CONFIG_WINDOW_STACK_MODE, &above);
    } else if (const std::uint32_t top = TopManaged()) {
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
    bool raise = false;
    std::uint32_t below = 0;  // the newcomer to go behind
    while (xcb_generic_event_t* event = xcb_poll_for_event(c_)) {
        std::uint32_t window = 0;
        bool overrideRedirect = false;
        bool shown = false;
        switch (event->response_type & 0x7F) {
            case XCB_MAP_NOTIFY: {
                const auto* e = reinterpret_cast<xcb_map_notify_event_t*>(event);
                window = e->window;
                overrideRedirect = e->override_redirect;
                shown = true;
                break;
            }
            case XCB_CONFIGURE_NOTIFY: {
                const auto* e = reinterpret_cast<xcb_configure_notify_event_t*>(event);
                window = e->window;
                overrideRedirect = e->override_redirect;
                break;
            }
            case XCB_REPARENT_NOTIFY: {
                const auto* e = reinterpret_cast<xcb_reparent_notify_event_t*>(event);
                if (e->parent != root_) frames_.insert(e->parent);
                break;
            }
            case XCB_DESTROY_NOTIFY: {
                const auto* e = reinterpret_cast<xcb_destroy_notify_event_t*>(event);
                frames_.erase(e->window);
                newcomers_.erase(e->window);
                break;
            }
            default:
                break;  // errors of a restack behind a window that went away meanwhile, too
        }
        std::free(event);
        if (!window_ || !window || !Managed(window, overrideRedirect)) continue;
        if (onTop_) {
            raise = true;
        } else {
            if (shown) newcomers_.insert(window);
            if (newcomers_.count(window)) below = window;
        }
    }
    if (raise) {
        const std::uint32_t above = XCB_STACK_MODE_ABOVE;
        xcb_configure_window(c_, window_, XCB_CONFIG_WINDOW_STACK_MODE, &above);
    } else if (below) {
        const std::uint32_t values[] = {below, XCB_STACK_MODE_BELOW};
        xcb_configure_window(c_, window_, XCB_CONFIG_WINDOW_SIBLING | XCB_CONFIG_WINDOW_STACK_MODE,
                             values);
    }
    if (raise || below) {
        StackCompanion();
        xcb_flush(c_);
    }
}

}  // namespace vp
