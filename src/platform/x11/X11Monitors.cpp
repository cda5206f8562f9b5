#include "platform/x11/X11Monitors.h"

#include <xcb/randr.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "platform/x11/XcbReply.h"

namespace vp {

namespace {

constexpr std::uint16_t kChanges = XCB_RANDR_NOTIFY_MASK_SCREEN_CHANGE |
                                   XCB_RANDR_NOTIFY_MASK_CRTC_CHANGE |
                                   XCB_RANDR_NOTIFY_MASK_OUTPUT_CHANGE;

// How far the point lies outside the rectangle, as a squared distance; 0 inside.
long long DistanceSquared(const ScreenRect& r, int x, int y) {
    const long long dx = x < r.left ? r.left - x : (x >= r.Right() ? x - r.Right() + 1 : 0);
    const long long dy = y < r.top ? r.top - y : (y >= r.Bottom() ? y - r.Bottom() + 1 : 0);
    return dx * dx + dy * dy;
}

// Frames a second of a mode, rounded to the nearest: its pixel clock over its pixels a frame,
// a double-scanned mode drawing every line twice and an interlaced one half its lines a field.
int RefreshRateOf(const xcb_randr_mode_info_t& mode) {
    double lines = mode.vtotal;
    if (mode.mode_flags & XCB_RANDR_MODE_FLAG_DOUBLE_SCAN) lines *= 2;
    if (mode.mode_flags & XCB_RANDR_MODE_FLAG_INTERLACE) lines /= 2;
    if (mode.dot_clock == 0 || mode.htotal == 0 || lines <= 0) return 0;
    return static_cast<int>(mode.dot_clock / (mode.htotal * lines) + 0.5);
}

}  // namespace

X11Monitors::X11Monitors(xcb_connection_t* connection, std::uint32_t root)
    : conn_(connection), root_(root) {
    const xcb_query_extension_reply_t* ext = xcb_get_extension_data(conn_, &xcb_randr_id);
    if (!ext || !ext->present) return;
    XcbReply<xcb_randr_query_version_reply_t> version(
        xcb_randr_query_version_reply(conn_, xcb_randr_query_version(conn_, 1, 5), nullptr));
    if (!version) return;
    XcbReply<xcb_generic_error_t> error(
        xcb_request_check(conn_, xcb_randr_select_input_checked(conn_, root_, kChanges)));
    if (error) return;
    randr_ = true;
    eventBase_ = ext->first_event;
    hasMonitors_ =
        version->major_version > 1 || (version->major_version == 1 && version->minor_version >= 5);
}

bool X11Monitors::Notice(const void* event) {
    if (!randr_) return false;
    const auto type = static_cast<const xcb_generic_event_t*>(event)->response_type & 0x7F;
    if (type != eventBase_ + XCB_RANDR_SCREEN_CHANGE_NOTIFY &&
        type != eventBase_ + XCB_RANDR_NOTIFY)
        return false;
    stale_ = true;
    return true;
}

void X11Monitors::Load() {
    monitors_.clear();
    if (hasMonitors_) {
        XcbReply<xcb_randr_get_monitors_reply_t> reply(
            xcb_randr_get_monitors_reply(conn_, xcb_randr_get_monitors(conn_, root_, 1), nullptr));
        if (reply) {
            for (auto it = xcb_randr_get_monitors_monitors_iterator(reply.get()); it.rem;
                 xcb_randr_monitor_info_next(&it))
                if (it.data->width > 0 && it.data->height > 0)
                    monitors_.push_back({it.data->x, it.data->y, it.data->width, it.data->height});
        }
    }
    if (monitors_.empty()) {
        // The root window has the screen's size, also after a resize.
        XcbReply<xcb_get_geometry_reply_t> root(
            xcb_get_geometry_reply(conn_, xcb_get_geometry(conn_, root_), nullptr));
        if (root) monitors_.push_back({0, 0, root->width, root->height});
    }
    LoadCrtcs();
    // Asked again at the next question while the answer could not be had.
    stale_ = monitors_.empty();
}

const std::vector<ScreenRect>& X11Monitors::All() {
    if (stale_) Load();
    return monitors_;
}

void X11Monitors::LoadCrtcs() {
    crtcs_.clear();
    if (!randr_) return;
    XcbReply<xcb_randr_get_screen_resources_current_reply_t> resources(
        xcb_randr_get_screen_resources_current_reply(
            conn_, xcb_randr_get_screen_resources_current(conn_, root_), nullptr));
    if (!resources) return;
    const xcb_randr_crtc_t* ids = xcb_randr_get_screen_resources_current_crtcs(resources.get());
    const int count = xcb_randr_get_screen_resources_current_crtcs_length(resources.get());
    const xcb_randr_mode_info_t* modes =
        xcb_randr_get_screen_resources_current_modes(resources.get());
    const int modeCount = xcb_randr_get_screen_resources_current_modes_length(resources.get());
    // All questions out at once, then the answers: one round trip for every CRTC.
    std::vector<xcb_randr_get_crtc_info_cookie_t> cookies;
    for (int i = 0; i < count; ++i)
        cookies.push_back(xcb_randr_get_crtc_info(conn_, ids[i], resources->config_timestamp));
    for (const xcb_randr_get_crtc_info_cookie_t cookie : cookies) {
        XcbReply<xcb_randr_get_crtc_info_reply_t> crtc(
            xcb_randr_get_crtc_info_reply(conn_, cookie, nullptr));
        if (!crtc || crtc->mode == XCB_NONE || crtc->width == 0 || crtc->height == 0) continue;
        int rate = 0;
        for (int m = 0; m < modeCount; ++m)
            if (modes[m].id == crtc->mode) rate = RefreshRateOf(modes[m]);
        crtcs_.push_back({{crtc->x, crtc->y, crtc->width, crtc->height}, rate});
    }
}

int X11Monitors::RefreshRateAt(int x, int y) {
    if (stale_) Load();
    int fastest = 0;
    for (const Crtc& crtc : crtcs_) {
        if (DistanceSquared(crtc.rect, x, y) == 0 && crtc.refreshRate > 0) return crtc.refreshRate;
        fastest = std::max(fastest, crtc.refreshRate);
    }
    return fastest;
}

bool X11Monitors::At(int x, int y, ScreenRect& monitor) {
    if (stale_) Load();
    long long best = std::numeric_limits<long long>::max();
    for (const ScreenRect& m : monitors_) {
        const long long d = DistanceSquared(m, x, y);
        if (d < best) {
            best = d;
            monitor = m;
        }
    }
    return !monitors_.empty();
}

}  // namespace vp
