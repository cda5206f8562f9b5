// Shows a small overlay surface on $WAYLAND_DISPLAY and prints what the surface learnt of the
// output it is on: "desktop WIDTHxHEIGHT scale SCALE", in logical pixels and device pixels a
// logical one. The Wayland tests compare it with the compositor's own account of its output.
#include <poll.h>

#include <chrono>
#include <cstdio>
#include <exception>

#include "platform/wayland/WaylandOverlaySurface.h"

namespace {

class Ignored final : public vp::IOverlaySurfaceEvents {
public:
    void Pointer(const vp::PointerEvent&) override {}
    void ScreenChanged() override {}
    void CloseAsked() override {}
    void SessionLock(vp::LockSource, bool) override {}
};

}  // namespace

int main() {
    try {
        Ignored events;
        vp::WaylandOverlaySurface surface({"probe", "surface_probe", true}, events);
        surface.Place(0, 0, 8, 8);
        vp::ArgbImage picture;
        picture.Reset(8, 8, 0xFF000000u);
        surface.Paint(picture);
        surface.Show();
        surface.WaitUntilShown();
        // The output's scale comes once the surface is on it: a moment of news.
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
        while (std::chrono::steady_clock::now() < until) {
            const auto fds = surface.NewsDescriptors();
            if (fds.empty()) break;
            pollfd fd{fds.front(), POLLIN, 0};
            ::poll(&fd, 1, 50);
            surface.TakeNews();
        }
        std::printf("desktop %dx%d scale %g\n", surface.DesktopWidth(), surface.DesktopHeight(),
                    surface.DeviceScale());
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "surface_probe: %s\n", e.what());
        return 1;
    }
}
