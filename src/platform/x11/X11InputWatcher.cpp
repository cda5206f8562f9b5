#include "platform/x11/X11InputWatcher.h"

#include <sys/epoll.h>
#include <unistd.h>
#include <xcb/xcb.h>
#include <xcb/xinput.h>

#include <cstdlib>
#include <memory>

#include "platform/x11/X11KeyInput.h"
#include "platform/x11/XcbReply.h"

namespace vp {

namespace {

constexpr std::uint32_t kKeys =
    XCB_INPUT_XI_EVENT_MASK_RAW_KEY_PRESS | XCB_INPUT_XI_EVENT_MASK_RAW_KEY_RELEASE;
constexpr std::uint32_t kButtons =
    XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS | XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_RELEASE;
constexpr std::uint32_t kMotion = XCB_INPUT_XI_EVENT_MASK_RAW_MOTION;

xcb_void_cookie_t SelectRaw(xcb_connection_t* c, std::uint32_t root, std::uint32_t bits) {
    struct {
        xcb_input_event_mask_t head;
        std::uint32_t bits;
    } mask{{XCB_INPUT_DEVICE_ALL_MASTER, 1}, bits};
    return xcb_input_xi_select_events_checked(c, root, 1, &mask.head);
}

// Version 2.1 and later deliver raw events to the root window even while another client holds
// a grab; the server answers with what it has, and 2.0 is enough for raw events as such.
bool StartRawEvents(xcb_connection_t* c, std::uint32_t root, std::uint32_t bits,
                    std::uint8_t& opcode) {
    const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c, &xcb_input_id);
    if (!ext || !ext->present) return false;
    XcbReply<xcb_input_xi_query_version_reply_t> version(
        xcb_input_xi_query_version_reply(c, xcb_input_xi_query_version(c, 2, 2), nullptr));
    if (!version || version->major_version < 2) return false;
    XcbReply<xcb_generic_error_t> error(xcb_request_check(c, SelectRaw(c, root, bits)));
    if (error) return false;
    opcode = ext->major_opcode;
    return true;
}

}  // namespace

X11InputWatcher::X11InputWatcher(X11KeyInput& input, const char* displayName, Mode mode)
    : input_(input),
      tableBuilds_(input.TableBuilds()),
      modifierChanges_(input.ModifierChanges()),
      screenChanges_(input.ScreenChanges()) {
    if (!input_.Connected()) return;
    if (mode == Mode::kPressesOnly) {
        if (StartRawEvents(input_.Connection(), input_.Root(), kButtons, opcode_))
            input_.SetEventListener([this](const void* event) { OnEvent(event); });
        return;
    }
    warps_.emplace(displayName);
    if (!StartRawEvents(input_.Connection(), input_.Root(), kKeys | kButtons | kMotion, opcode_))
        return;
    epoll_ = ::epoll_create1(EPOLL_CLOEXEC);
    if (epoll_ < 0) return;
    epoll_event in{};
    in.events = EPOLLIN;
    if (::epoll_ctl(epoll_, EPOLL_CTL_ADD, input_.Fd(), &in) != 0) return;
    available_ = true;
    selected_ = kWakeKeys | kWakePress | kWakePointer;
    input_.SetEventListener([this](const void* event) { OnEvent(event); });
    warpsFd_ = warps_->Fd();
    warpsWatched_ = warpsFd_ >= 0 && ::epoll_ctl(epoll_, EPOLL_CTL_ADD, warpsFd_, &in) == 0;
}

X11InputWatcher::~X11InputWatcher() {
    input_.SetEventListener(nullptr);
    if (epoll_ >= 0) ::close(epoll_);
}

int X11InputWatcher::Fd() const {
    return Covers() ? epoll_ : -1;
}

unsigned X11InputWatcher::Covers() const {
    if (!available_ || !input_.Connected()) return kWakeNone;
    // The monitors' news comes on the key input's connection, RandR's notices.
    constexpr unsigned kAlways = kWakeKeys | kWakePress | kWakeMonitors | kWakeLayout;
    return warpsWatched_ ? kAlways | kWakePointer : kAlways;
}

void X11InputWatcher::OnEvent(const void* event) {
    const auto* e = static_cast<const xcb_ge_generic_event_t*>(event);
    if ((e->response_type & 0x7F) != XCB_GE_GENERIC || e->extension != opcode_) return;
    // Key and raw button events share their layout up to the detail.
    const auto* raw = static_cast<const xcb_input_raw_key_press_event_t*>(event);
    switch (e->event_type) {
        case XCB_INPUT_RAW_KEY_PRESS:
        case XCB_INPUT_RAW_KEY_RELEASE:
            input_.HearKey(raw->detail, e->event_type == XCB_INPUT_RAW_KEY_PRESS);
            pending_ |= kWakeKeys;
            break;
        case XCB_INPUT_RAW_BUTTON_PRESS:
        case XCB_INPUT_RAW_BUTTON_RELEASE:
            input_.HearButton(raw->detail, e->event_type == XCB_INPUT_RAW_BUTTON_PRESS);
            pending_ |= kWakeKeys | kWakePress;
            break;
        case XCB_INPUT_RAW_MOTION:
            pending_ |= kWakePointer;
            break;
        default:
            break;
    }
}

void X11InputWatcher::Want(unsigned reasons) {
    // Warps are rare and recorded all the time; raw events come per key and per pointer move,
    // raw button events only per click.
    const unsigned selected = reasons & (kWakeKeys | kWakePress | kWakePointer);
    if (!available_ || selected == selected_ || !input_.Connected()) return;
    selected_ = selected;
    const std::uint32_t bits = (selected & kWakeKeys ? kKeys : 0) |
                               (selected & (kWakeKeys | kWakePress) ? kButtons : 0) |
                               (selected & kWakePointer ? kMotion : 0);
    // Sent ahead of any state question that relies on it, on the same connection.
    xcb_connection_t* c = input_.Connection();
    xcb_discard_reply(c, SelectRaw(c, input_.Root(), bits).sequence);
    xcb_flush(c);
}

unsigned X11InputWatcher::TakeNews() {
    // A new layout renames keys: what the ticks resolve by name may now be another key.
    if (const std::uint64_t builds = input_.TableBuilds(); builds != tableBuilds_) {
        tableBuilds_ = builds;
        pending_ |= kWakeKeys | kWakeLayout;
    }
    if (const std::uint64_t changes = input_.ModifierChanges(); changes != modifierChanges_) {
        modifierChanges_ = changes;
        pending_ |= kWakeKeys | kWakePress;
    }
    // The monitor the pointer is on may now be smaller, or elsewhere: the overlay is placed anew.
    if (const std::uint64_t changes = input_.ScreenChanges(); changes != screenChanges_) {
        screenChanges_ = changes;
        pending_ |= kWakePointer | kWakeMonitors;
    }
    const unsigned news = pending_;
    pending_ = kWakeNone;
    return news;
}

unsigned X11InputWatcher::TakeQueued() {
    if (!available_) return kWakeNone;
    input_.ProcessQueuedEvents();
    return TakeNews();
}

unsigned X11InputWatcher::Drain() {
    if (!available_) return kWakeNone;
    input_.ProcessPendingEvents();
    if (warpsWatched_) {
        if (warps_->Drain()) pending_ |= kWakePointer;
        if (!warps_->Available()) {
            // A broken socket stays readable: out of the set with it, and moves are polled again.
            ::epoll_ctl(epoll_, EPOLL_CTL_DEL, warpsFd_, nullptr);
            warpsWatched_ = false;
            pending_ |= kWakePointer;
        }
    }
    return TakeNews();
}

}  // namespace vp
