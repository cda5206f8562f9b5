#include <stdexcept>

#include "core/PlatformServices.h"
#include "platform/linux/SessionChoice.h"
#include "platform/wayland/WaylandOverlaySurface.h"
#include "platform/wayland/WaylandPlatformServices.h"
#include "platform/x11/X11OverlaySurface.h"
#include "platform/x11/X11PlatformServices.h"
#include "present/OverlaySurface.h"

namespace vp {

// The Linux program works with the session's own window system: X11, or Wayland.
PlatformServices CreatePlatformServices() {
    if (ChooseSession(&ProcessEnvironment).system == WindowSystem::kWayland)
        return CreateWaylandPlatformServices();
    PlatformServices services = CreateX11PlatformServices();
    // Also under a Wayland session with VP_BACKEND=x11: the dialogs on the overlay's server.
    services.toolkitPlatform = "xcb";
    return services;
}

// On Wayland a layer surface where the compositor offers them; GNOME does not, and keeps its
// XWayland windows above the Wayland ones, so there the overlay is an X window.
std::unique_ptr<IOverlaySurface> CreateOverlaySurface(const OverlaySurfaceStart& start,
                                                      IOverlaySurfaceEvents& events) {
    if (ChooseSession(&ProcessEnvironment).system == WindowSystem::kWayland) {
        if (CompositorOffersLayerShell()) return CreateWaylandOverlaySurface(start, events);
        if (ProcessEnvironment("DISPLAY").empty())
            throw std::runtime_error(
                "the Wayland compositor offers no layer shell for the overlay, and there is no "
                "X server (XWayland) to show it on instead: DISPLAY is not set");
    }
    return CreateX11OverlaySurface(start, events);
}

std::string PlatformUsageNotes() {
    return SessionUsageNotes();
}

}  // namespace vp
