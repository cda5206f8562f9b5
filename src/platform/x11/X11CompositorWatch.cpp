#include "platform/x11/X11CompositorWatch.h"

#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include <cstdlib>
#include <memory>
#include <string>
#include "platform/x11/XcbReply.h"

namespace vp {

X11CompositorWatch::X11CompositorWatch() {
    int screenNumber = 0;
    c_ = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(c_)) return;
    const xcb_query_extension_reply_t* xfixes = xcb_get_extension_data(c_, &xcb_xfixes_id);
    if (!xfixes || !xfixes->present) return;
    // The server ignores XFixes requests from a client that has not said which version it speaks.
    XcbReply<xcb_xfixes_query_version_reply_t> version(xcb_xfixes_query_version_reply(
        c_, xcb_xfixes_query_version(c_, XCB_XFIXES_MAJOR_VERSION, XCB_XFIXES_MINOR_VERSION),
        nullptr));
    if (!version) return;
    xfixesEvent_ = xfixes->first_event;

    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c_));
    for (int i = 0; i < screenNumber && it.rem; ++i) xcb_screen_next(&it);
    if (!it.rem) return;
    const std::string name = "_NET_WM_CM_S" + std::to_string(screenNumber);
    XcbReply<xcb_intern_atom_reply_t> atom(xcb_intern_atom_reply(
        c_, xcb_intern_atom(c_, 0, static_cast<std::uint16_t>(name.size()), name.c_str()),
        nullptr));
    if (!atom) return;
    selection_ = atom->atom;
    // Ask for the news before reading the owner, so that no change falls between the two.
    xcb_xfixes_select_selection_input(c_, it.data->root, selection_,
                                      XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
    XcbReply<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(c_, xcb_get_selection_owner(c_, selection_), nullptr));
    owner_ = owner ? owner->owner : 0;
}

X11CompositorWatch::~X11CompositorWatch() {
    if (c_) xcb_disconnect(c_);
}

int X11CompositorWatch::Descriptor() const {
    return selection_ && !xcb_connection_has_error(c_) ? xcb_get_file_descriptor(c_) : -1;
}

bool X11CompositorWatch::TakeNews() {
    if (!selection_) return false;
    const bool before = Runs();
    while (xcb_generic_event_t* event = xcb_poll_for_event(c_)) {
        if ((event->response_type & 0x7F) == xfixesEvent_ + XCB_XFIXES_SELECTION_NOTIFY) {
            const auto* notify = reinterpret_cast<xcb_xfixes_selection_notify_event_t*>(event);
            if (notify->selection == selection_)
                owner_ = notify->subtype == XCB_XFIXES_SELECTION_EVENT_SET_SELECTION_OWNER
                             ? notify->owner
                             : 0;
        }
        std::free(event);
    }
    // A lost connection tells nothing more; the last answer stands.
    return Runs() != before;
}

}  // namespace vp
