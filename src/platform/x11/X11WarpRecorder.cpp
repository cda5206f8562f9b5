#include "platform/x11/X11WarpRecorder.h"

#include <xcb/record.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>
#include <xcb/xinput.h>

#include <cstdlib>
#include "platform/x11/XcbReply.h"

namespace vp {

namespace {

// The categories of the replies that carry recorded data.
constexpr std::uint8_t kFromClient = 1;

}  // namespace

void X11WarpRecorder::Disconnect::operator()(xcb_connection_t* c) const {
    // Closing the connection also frees the recording context it made.
    xcb_disconnect(c);
}

X11WarpRecorder::X11WarpRecorder(const char* displayName)
    : conn_(xcb_connect(displayName, nullptr)) {
    xcb_connection_t* c = conn_.get();
    if (xcb_connection_has_error(c)) return;
    const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c, &xcb_record_id);
    if (!ext || !ext->present) return;
    XcbReply<xcb_record_query_version_reply_t> version(xcb_record_query_version_reply(
        c, xcb_record_query_version(c, XCB_RECORD_MAJOR_VERSION, XCB_RECORD_MINOR_VERSION),
        nullptr));
    if (!version) return;

    const xcb_record_context_t context = xcb_generate_id(c);
    const xcb_record_client_spec_t everyone = XCB_RECORD_CS_ALL_CLIENTS;
    xcb_record_range_t ranges[2]{};
    ranges[0].core_requests.first = ranges[0].core_requests.last = XCB_WARP_POINTER;
    std::uint32_t rangeCount = 1;
    // XIWarpPointer, which GTK 3 warps with, is the XInput extension's own request.
    const xcb_query_extension_reply_t* xi = xcb_get_extension_data(c, &xcb_input_id);
    if (xi && xi->present) {
        xcb_record_range_t& xiRange = ranges[rangeCount++];
        xiRange.ext_requests.major.first = xiRange.ext_requests.major.last = xi->major_opcode;
        xiRange.ext_requests.minor.first = xiRange.ext_requests.minor.last =
            XCB_INPUT_XI_WARP_POINTER;
    }
    XcbReply<xcb_generic_error_t> error(xcb_request_check(
        c, xcb_record_create_context_checked(c, context, 0, 1, rangeCount, &everyone, ranges)));
    if (error) return;
    // From here on the server sends a reply per recorded request, all for this one request,
    // and takes no further requests on this connection.
    enableSequence_ = xcb_record_enable_context(c, context).sequence;
    xcb_flush(c);
    recording_ = true;
}

X11WarpRecorder::~X11WarpRecorder() = default;

bool X11WarpRecorder::Available() const {
    return recording_ && !xcb_connection_has_error(conn_.get());
}

int X11WarpRecorder::Fd() const {
    return Available() ? xcb_get_file_descriptor(conn_.get()) : -1;
}

bool X11WarpRecorder::Drain() {
    if (!Available()) return false;
    bool warped = false;
    for (;;) {
        void* raw = nullptr;
        xcb_generic_error_t* rawError = nullptr;
        // Reads the socket without waiting when nothing is queued yet.
        if (!xcb_poll_for_reply(conn_.get(), enableSequence_, &raw, &rawError)) break;
        XcbReply<xcb_record_enable_context_reply_t> reply(
            static_cast<xcb_record_enable_context_reply_t*>(raw));
        XcbReply<xcb_generic_error_t> error(rawError);
        if (!reply) {
            // An error, or the recording ended: either way no more news comes this way.
            recording_ = false;
            break;
        }
        if (reply->category == kFromClient &&
            xcb_record_enable_context_data_length(reply.get()) > 0)
            warped = true;
    }
    return warped;
}

}  // namespace vp
