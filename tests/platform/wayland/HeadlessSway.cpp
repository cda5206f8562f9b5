#include "HeadlessSway.h"

#include <unistd.h>
#include <wayland-client.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <stdexcept>

#include "virtual-pointer-client-protocol.h"

namespace vp::test {

namespace {

// What a shell command printed, and whether it succeeded.
bool Run(const std::string& command, std::string* output = nullptr) {
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return false;
    std::string text;
    char chunk[4096];
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;) text.append(chunk, n);
    const int status = ::pclose(pipe);
    if (output) *output = std::move(text);
    return status == 0;
}

bool OnPath(const char* program) {
    return Run(std::string("command -v ") + program + " >/dev/null 2>&1");
}

}  // namespace

HeadlessSway::HeadlessSway() {
    if (!OnPath("sway") || !OnPath("grim")) {
        failure_ = "sway and grim are not installed";
        return;
    }
    if (::geteuid() != 0) {
        failure_ = "a headless sway for tests needs root, to run it as a user of its own";
        return;
    }
    char folder[] = "/tmp/vp-sway-XXXXXX";
    if (!::mkdtemp(folder)) {
        failure_ = "no temporary folder";
        return;
    }
    folder_ = folder;
    std::string output;
    stopped_ = false;
    const std::string start = std::string(VP_HEADLESS_SWAY) + " start " + folder_ + " 2>&1";
    // Once more: test programs started together may race to make the compositor's user.
    if (!Run(start, &output) && !Run(start, &output)) {
        failure_ = "sway did not start: " + output;
        return;
    }
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("WAYLAND_DISPLAY=", 0) == 0) display_ = line.substr(16);
        if (line.rfind("SWAYSOCK=", 0) == 0) ipc_ = line.substr(9);
    }
    if (display_.empty() || ipc_.empty()) {
        failure_ = "sway said nothing of its sockets: " + output;
        return;
    }
    // The black background is a client of its own (swaybg), which may come after sway: until
    // it does, sway shows grey.
    for (int i = 0; i < 250 && Screenshot(0, 0, 1, 1) != std::vector<std::uint32_t>{0}; ++i)
        ::usleep(20000);
}

HeadlessSway::~HeadlessSway() {
    Stop();
    if (!folder_.empty()) Run("rm -rf " + folder_);
}

void HeadlessSway::Stop() {
    if (stopped_) return;
    stopped_ = true;
    Run(std::string(VP_HEADLESS_SWAY) + " stop " + folder_);
    // Gone once its socket no longer takes connections.
    for (int i = 0; i < 100 && Command("-t get_version"); ++i) ::usleep(20000);
}

bool HeadlessSway::Command(const std::string& arguments) const {
    return Run("SWAYSOCK=" + ipc_ + " swaymsg " + arguments + " >/dev/null 2>&1");
}

std::vector<std::uint32_t> HeadlessSway::Screenshot(int x, int y, int width, int height) const {
    std::string ppm;
    std::ostringstream command;
    command << "WAYLAND_DISPLAY=" << display_ << " grim -t ppm -g '" << x << ',' << y << ' '
            << width << 'x' << height << "' - 2>/dev/null";
    if (!Run(command.str(), &ppm)) return {};
    // P6, width, height, 255, one white space, then the pixels.
    std::istringstream header(ppm);
    std::string magic;
    int w = 0, h = 0, max = 0;
    header >> magic >> w >> h >> max;
    if (magic != "P6" || w != width || h != height || max != 255) return {};
    const std::size_t start = static_cast<std::size_t>(header.tellg()) + 1;
    const std::size_t count = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    if (ppm.size() < start + count * 3) return {};
    std::vector<std::uint32_t> pixels(count);
    const auto* p = reinterpret_cast<const unsigned char*>(ppm.data() + start);
    for (std::uint32_t& pixel : pixels) {
        pixel = (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
        p += 3;
    }
    return pixels;
}

VirtualPointer::VirtualPointer(const std::string& display) {
    display_ = wl_display_connect(display.c_str());
    if (!display_) throw std::runtime_error("no connection to the compositor at " + display);
    wl_registry* registry = wl_display_get_registry(display_);
    const wl_registry_listener listener = {
        [](void* data, wl_registry* r, std::uint32_t name, const char* interface, std::uint32_t) {
            auto* self = static_cast<VirtualPointer*>(data);
            if (std::strcmp(interface, wl_seat_interface.name) == 0 && !self->seat_)
                self->seat_ =
                    static_cast<wl_seat*>(wl_registry_bind(r, name, &wl_seat_interface, 1));
            if (std::strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0)
                self->manager_ = static_cast<zwlr_virtual_pointer_manager_v1*>(
                    wl_registry_bind(r, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
        },
        [](void*, wl_registry*, std::uint32_t) {}};
    wl_registry_add_listener(registry, &listener, this);
    wl_display_roundtrip(display_);
    wl_registry_destroy(registry);
    if (!manager_) {
        wl_display_disconnect(display_);
        throw std::runtime_error("the compositor makes no virtual pointers");
    }
    pointer_ = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(manager_, seat_);
    Done();
}

VirtualPointer::~VirtualPointer() {
    zwlr_virtual_pointer_v1_destroy(pointer_);
    zwlr_virtual_pointer_manager_v1_destroy(manager_);
    if (seat_) wl_seat_destroy(seat_);
    wl_display_roundtrip(display_);
    wl_display_disconnect(display_);
}

void VirtualPointer::MoveTo(int x, int y, std::uint32_t timeMs) {
    zwlr_virtual_pointer_v1_motion_absolute(pointer_, timeMs, static_cast<std::uint32_t>(x),
                                            static_cast<std::uint32_t>(y), 1280, 1024);
    zwlr_virtual_pointer_v1_frame(pointer_);
    Done();
}

void VirtualPointer::Button(std::uint32_t button, bool pressed, std::uint32_t timeMs) {
    zwlr_virtual_pointer_v1_button(
        pointer_, timeMs, button,
        pressed ? WL_POINTER_BUTTON_STATE_PRESSED : WL_POINTER_BUTTON_STATE_RELEASED);
    zwlr_virtual_pointer_v1_frame(pointer_);
    Done();
}

void VirtualPointer::Done() {
    wl_display_roundtrip(display_);
}

}  // namespace vp::test
