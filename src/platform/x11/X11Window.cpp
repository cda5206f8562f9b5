#include "X11Window.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace vp::x11 {

namespace {

xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

}  // namespace

void SkipTaskbar(xcb_connection_t* c, std::uint32_t window) {
    const xcb_atom_t state = Atom(c, "_NET_WM_STATE");
    if (state == XCB_ATOM_NONE) return;
    // Keep whatever states the toolkit has set already.
    std::vector<xcb_atom_t> atoms;
    xcb_get_property_reply_t* current =
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, state, XCB_ATOM_ATOM, 0, 64), nullptr);
    if (current) {
        const auto* begin = static_cast<const xcb_atom_t*>(xcb_get_property_value(current));
        atoms.assign(begin, begin + xcb_get_property_value_length(current) / sizeof(xcb_atom_t));
        std::free(current);
    }
    for (const char* name : {"_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"}) {
        const xcb_atom_t atom = Atom(c, name);
        if (atom != XCB_ATOM_NONE) atoms.push_back(atom);
    }
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, state, XCB_ATOM_ATOM, 32,
                        static_cast<std::uint32_t>(atoms.size()), atoms.data());
    xcb_flush(c);
}

void Flush(xcb_connection_t* c) { xcb_flush(c); }

}  // namespace vp::x11
