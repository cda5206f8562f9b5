#include <string>

#include "core/PlatformServices.h"
#include "platform/linux/AnswerWait.h"
#include "platform/linux/LinuxBackend.h"
#include "platform/linux/SessionChoice.h"
#include "present/OverlaySurface.h"

namespace vp {

namespace {

// A server that takes the connection and never answers would hold the start, and the toolkit's
// own connection after it, for good: it is given a few seconds, and then named.
void AwaitAnswer(WindowSystem system) {
    const std::string seconds = std::to_string(kDisplayAnswerWait.count());
    const std::string silent = " accepted the connection but has not answered in " + seconds +
                               " seconds: it may be stopped or hung.";
    if (system == WindowSystem::kWayland)
        WaitAtMost(
            kDisplayAnswerWait, LoadLinuxBackend(WindowSystem::kWayland).awaitAnswer,
            "The Wayland compositor \"" + ProcessEnvironment("WAYLAND_DISPLAY") + "\"" + silent);
    else if (!ProcessEnvironment("DISPLAY").empty())
        WaitAtMost(kDisplayAnswerWait, LoadLinuxBackend(WindowSystem::kX11).awaitAnswer,
                   "The X server at display \"" + ProcessEnvironment("DISPLAY") + "\"" + silent);
}

}  // namespace

// The Linux program works with the session's own window system: X11, or Wayland.
PlatformServices CreatePlatformServices() {
    const WindowSystem system = ChooseSession(&ProcessEnvironment).system;
    AwaitAnswer(system);
    if (system == WindowSystem::kWayland) {
        const LinuxBackend& wayland = LoadLinuxBackend(WindowSystem::kWayland);
        PlatformServices services = wayland.createServices();
        // Where the overlay is an X window under XWayland (no layer shell: GNOME), the dialogs
        // and the tray go there too: the compositor's X window manager gives them title bars,
        // which Qt draws on Wayland only with a client buffer integration it is not given here,
        // and the overlay's hints show.
        if (!wayland.compositorOffersLayerShell() && !ProcessEnvironment("DISPLAY").empty())
            services.toolkitPlatform = "xcb";
        return services;
    }
    PlatformServices services = LoadLinuxBackend(WindowSystem::kX11).createServices();
    // Also under a Wayland session with VP_BACKEND=x11: the dialogs on the overlay's server.
    services.toolkitPlatform = "xcb";
    return services;
}

std::unique_ptr<IOverlaySurface> CreateOverlaySurface(const OverlaySurfaceStart& start,
                                                      IOverlaySurfaceEvents& events) {
    const WindowSystem system = ChooseSession(&ProcessEnvironment).system;
    // Only a Wayland session asks its compositor.
    const bool layerShell = system == WindowSystem::kWayland &&
                            LoadLinuxBackend(WindowSystem::kWayland).compositorOffersLayerShell();
    switch (ChooseOverlayWindow(system, layerShell, !ProcessEnvironment("DISPLAY").empty())) {
        case OverlayWindowKind::kLayerSurface:
            return LoadLinuxBackend(WindowSystem::kWayland).createSurface(start, events);
        case OverlayWindowKind::kX11Window:
            break;
    }
    return LoadLinuxBackend(WindowSystem::kX11).createSurface(start, events);
}

std::string PlatformUsageNotes() {
    return SessionUsageNotes();
}

}  // namespace vp
