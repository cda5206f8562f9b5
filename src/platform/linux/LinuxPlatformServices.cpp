#include <string>

#include "core/PlatformServices.h"
#include "platform/linux/AnswerWait.h"
#include "platform/linux/SessionChoice.h"
#include "platform/wayland/WaylandOverlaySurface.h"
#include "platform/wayland/WaylandPlatformServices.h"
#include "platform/x11/X11DisplayFailure.h"
#include "platform/x11/X11OverlaySurface.h"
#include "platform/x11/X11PlatformServices.h"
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
            kDisplayAnswerWait, &AwaitCompositorAnswer,
            "The Wayland compositor \"" + ProcessEnvironment("WAYLAND_DISPLAY") + "\"" + silent);
    else if (!ProcessEnvironment("DISPLAY").empty())
        WaitAtMost(kDisplayAnswerWait, &AwaitXServerAnswer,
                   "The X server at display \"" + ProcessEnvironment("DISPLAY") + "\"" + silent);
}

}  // namespace

// The Linux program works with the session's own window system: X11, or Wayland.
PlatformServices CreatePlatformServices() {
    const WindowSystem system = ChooseSession(&ProcessEnvironment).system;
    AwaitAnswer(system);
    if (system == WindowSystem::kWayland) return CreateWaylandPlatformServices();
    PlatformServices services = CreateX11PlatformServices();
    // Also under a Wayland session with VP_BACKEND=x11: the dialogs on the overlay's server.
    services.toolkitPlatform = "xcb";
    return services;
}

std::unique_ptr<IOverlaySurface> CreateOverlaySurface(const OverlaySurfaceStart& start,
                                                      IOverlaySurfaceEvents& events) {
    const WindowSystem system = ChooseSession(&ProcessEnvironment).system;
    // Only a Wayland session asks its compositor.
    const bool layerShell = system == WindowSystem::kWayland && CompositorOffersLayerShell();
    switch (ChooseOverlayWindow(system, layerShell, !ProcessEnvironment("DISPLAY").empty())) {
        case OverlayWindowKind::kLayerSurface:
            return CreateWaylandOverlaySurface(start, events);
        case OverlayWindowKind::kX11Window:
            break;
    }
    return CreateX11OverlaySurface(start, events);
}

std::string PlatformUsageNotes() {
    return SessionUsageNotes();
}

}  // namespace vp
