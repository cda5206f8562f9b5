#include "TestDisplay.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>
// xcb/xkb.h names a struct field `explicit`, a C++ keyword.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit
#include <xkbcommon/xkbcommon-x11.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <thread>
#include "platform/x11/XcbReply.h"

namespace vp::test {

void TestDisplay::PointAtWindow() {
    Shell("xdotool mousemove " + std::to_string(centreX_) + " " + std::to_string(centreY_));
}

void Shell(const std::string& command) {
    const int status = std::system(command.c_str());
    if (status != 0) throw std::runtime_error("command failed: " + command);
}

TestDisplay::TestDisplay() {
    conn_ = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(conn_)) {
        xcb_disconnect(conn_);
        throw std::runtime_error("no X display (set DISPLAY)");
    }
    root_ = xcb_setup_roots_iterator(xcb_get_setup(conn_)).data->root;
}

TestDisplay::~TestDisplay() {
    xcb_disconnect(conn_);
}

void TestDisplay::ShowFocusedWindow() {
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(conn_)).data;
    window_ = xcb_generate_id(conn_);
    const std::uint32_t background = screen->white_pixel;
    xcb_create_window(conn_, XCB_COPY_FROM_PARENT, window_, root_, 100, 100, 400, 300, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL,
                      &background);
    xcb_map_window(conn_, window_);
    xcb_flush(conn_);
    const bool viewable = WaitFor([&] {
        XcbReply<xcb_get_window_attributes_reply_t> attributes(xcb_get_window_attributes_reply(
            conn_, xcb_get_window_attributes(conn_, window_), nullptr));
        return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    });
    if (!viewable) throw std::runtime_error("test window never became viewable");
    xcb_set_input_focus(conn_, XCB_INPUT_FOCUS_POINTER_ROOT, window_, XCB_CURRENT_TIME);
    xcb_flush(conn_);
    if (!WaitFor([&] { return WindowHasFocus(); }))
        throw std::runtime_error("test window never got the focus");

    // The window manager places the window where it likes.
    XcbReply<xcb_translate_coordinates_reply_t> where(xcb_translate_coordinates_reply(
        conn_, xcb_translate_coordinates(conn_, window_, root_, 200, 150), nullptr));
    centreX_ = where ? where->dst_x : 0;
    centreY_ = where ? where->dst_y : 0;
}

bool TestDisplay::WindowHasFocus() {
    XcbReply<xcb_get_input_focus_reply_t> focus(
        xcb_get_input_focus_reply(conn_, xcb_get_input_focus(conn_), nullptr));
    return focus && window_ != 0 && focus->focus == window_;
}

int TestDisplay::KeycodeOf(std::uint32_t keysym) {
    if (!xkb_x11_setup_xkb_extension(
            conn_, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
            XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, nullptr, nullptr))
        throw std::runtime_error("no XKB");
    const std::int32_t device = xkb_x11_get_core_keyboard_device_id(conn_);
    xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    xkb_keymap* keymap =
        xkb_x11_keymap_new_from_device(context, conn_, device, XKB_KEYMAP_COMPILE_NO_FLAGS);
    xkb_state* state = keymap ? xkb_x11_state_new_from_device(keymap, conn_, device) : nullptr;
    int found = 0;
    if (state) {
        for (xkb_keycode_t kc = xkb_keymap_min_keycode(keymap);
             kc <= xkb_keymap_max_keycode(keymap) && !found; ++kc) {
            const xkb_keysym_t* syms = nullptr;
            const xkb_layout_index_t layout = xkb_state_key_get_layout(state, kc);
            if (layout != XKB_LAYOUT_INVALID &&
                xkb_keymap_key_get_syms_by_level(keymap, kc, layout, 0, &syms) > 0 &&
                syms[0] == keysym)
                found = static_cast<int>(kc);
        }
    }
    xkb_state_unref(state);
    xkb_keymap_unref(keymap);
    xkb_context_unref(context);
    return found;
}

void TestDisplay::LockGroup(int group) {
    xkb_x11_setup_xkb_extension(conn_, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
                                XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, nullptr,
                                nullptr);
    XcbReply<xcb_generic_error_t> error(xcb_request_check(
        conn_, xcb_xkb_latch_lock_state_checked(conn_, XCB_XKB_ID_USE_CORE_KBD, 0, 0, 1,
                                                static_cast<std::uint8_t>(group), 0, 0, 0)));
    if (error) throw std::runtime_error("cannot lock the keyboard group");
}

Held::Held(std::string what) : what_(std::move(what)), button_(what_.rfind("button ", 0) == 0) {
    Shell(button_ ? "xdotool mousedown " + what_.substr(7) : "xdotool keydown " + what_);
}

Held::~Held() {
    const std::string release =
        button_ ? "xdotool mouseup " + what_.substr(7) : "xdotool keyup " + what_;
    (void)std::system(release.c_str());
}

PrivateServer::PrivateServer() {
    int fds[2];
    if (pipe(fds) != 0) throw std::runtime_error("pipe failed");
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        close(fds[0]);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        const std::string fd = std::to_string(fds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-screen", "0",
               "320x240x24", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    // Xvfb writes the display number once it accepts clients.
    std::string number;
    char ch = 0;
    while (read(fds[0], &ch, 1) == 1 && ch != '\n') number += ch;
    close(fds[0]);
    if (number.empty()) {
        Kill();
        throw std::runtime_error("Xvfb did not start");
    }
    display_ = ":" + number;
}

PrivateServer::~PrivateServer() {
    Kill();
}

void PrivateServer::Kill() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
}

}  // namespace vp::test
