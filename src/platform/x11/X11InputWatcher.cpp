#include "platform/x11/X11InputWatcher.h"

#include <sys/epoll.h>
#include <unistd.h>
#include <xcb/xcb.h>
#include <xcb/xinput.h>

#include <cstdlib>
#include <memory>

#include "platform/x11/X11KeyInput.h"

namespace vp {

namespace {

struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeDeleter>;

constexpr std::uint32_t kKeysAndButtons =
    XCB_INPUT_XI_EVENT_MASK_RAW_KEY_PRESS | XCB_INPUT_XI_EVENT_MASK_RAW_KEY_RELEASE |
    XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS | XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_RELEASE;

// Version 2.1 and later deliver raw events to the root window even while another client holds
// a grab; the server answers with what it has, and 2.0 is enough for raw events as such.
bool SelectRawEvents(xcb_connection_t* c, std::uint32_t root, std::uint8_t& opcode) {
    const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c, &xcb_input_id);
    if (!ext || !ext->present)
        return false;
    Reply<xcb_input_xi_query_version_reply_t> version(
        xcb_input_xi_query_version_reply(c, xcb_input_xi_query_version(c, 2, 2), nullptr));
    if (!version || version->major_version < 2)
        return false;

    struct {
        xcb_input_event_mask_t head;
        std::uint32_t bits;
    } mask{{XCB_INPUT_DEVICE_ALL_MASTER, 1}, kKeysAndButtons | XCB_INPUT_XI_EVENT_MASK_RAW_MOTION};
    Reply<xcb_generic_error_t> error(
        xcb_request_check(c, xcb_input_xi_select_events_checked(c, root, 1, &mask.head)));
    if (error)
        return false;
    opcode = ext->major_opcode;
    return true;
}

}  // namespace

X11InputWatcher::X11InputWatcher(X11KeyInput& input, const char* displayName)
    : input_(input), warps_(displayName), tableBuilds_(input.TableBuilds()) {
    if (!input_.Connected())
        return;
    if (!SelectRawEvents(input_.Connection(), input_.Root(), opcode_))
        return;
    epoll_ = ::epoll_create1(EPOLL_CLOEXEC);
    if (epoll_ < 0)
        return;
    epoll_event in{};
    in.events = EPOLLIN;
    if (::epoll_ctl(epoll_, EPOLL_CTL_ADD, input_.Fd(), &in) != 0)
        return;
    available_ = true;
    input_.SetEventListener([this](const void* event) { OnEvent(event); });
    warpsFd_ = warps_.Fd();
    warpsWatched_ = warpsFd_ >= 0 && ::epoll_ctl(epoll_, EPOLL_CTL_ADD, warpsFd_, &in) == 0;
}

X11InputWatcher::~X11InputWatcher() {
    if (available_)
        input_.SetEventListener(nullptr);
    if (epoll_ >= 0)
        ::close(epoll_);
}

int X11InputWatcher::Fd() const {
    return Covers() ? epoll_ : -1;
}

unsigned X11InputWatcher::Covers() const {
    if (!available_ || !input_.Connected())
        return kWakeNone;
    return warpsWatched_ ? kWakeKeys | kWakePointer : kWakeKeys;
}

void X11InputWatcher::OnEvent(const void* event) {
    const auto* e = static_cast<const xcb_ge_generic_event_t*>(event);
    if ((e->response_type & 0x7F) != XCB_GE_GENERIC || e->extension != opcode_)
        return;
    switch (e->event_type) {
        case XCB_INPUT_RAW_KEY_PRESS:
        case XCB_INPUT_RAW_KEY_RELEASE:
        case XCB_INPUT_RAW_BUTTON_PRESS:
        case XCB_INPUT_RAW_BUTTON_RELEASE:
            pending_ |= kWakeKeys;
            break;
        case XCB_INPUT_RAW_MOTION:
            pending_ |= kWakePointer;
            break;
        default:
            break;
    }
}

unsigned X11InputWatcher::Drain() {
    input_.ProcessPendingEvents();
    // A new layout renames keys: what the ticks resolve by name may now be another key.
    if (const std::uint64_t builds = input_.TableBuilds(); builds != tableBuilds_) {
        tableBuilds_ = builds;
        pending_ |= kWakeKeys;
    }
    if (warpsWatched_) {
        if (warps_.Drain())
            pending_ |= kWakePointer;
        if (!warps_.Available()) {
            // A broken socket stays readable: out of the set with it, and moves are polled again.
            ::epoll_ctl(epoll_, EPOLL_CTL_DEL, warpsFd_, nullptr);
            warpsWatched_ = false;
            pending_ |= kWakePointer;
        }
    }
    const unsigned news = pending_;
    pending_ = kWakeNone;
    return news;
}

}  // namespace vp
