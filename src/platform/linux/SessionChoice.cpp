#include "platform/linux/SessionChoice.h"

#include <cstdlib>
#include <stdexcept>

namespace vp {

SessionChoice ChooseSession(const std::function<std::string(const char*)>& env) {
    const std::string forced = env(kBackendVariable);
    if (forced == "x11") return {WindowSystem::kX11, std::string(kBackendVariable) + "=x11"};
    if (forced == "wayland")
        return {WindowSystem::kWayland, std::string(kBackendVariable) + "=wayland"};
    if (!forced.empty())
        throw std::runtime_error(std::string(kBackendVariable) + "=" + forced +
                                 " names no window system: use x11 or wayland");
    if (!env("WAYLAND_DISPLAY").empty()) return {WindowSystem::kWayland, "WAYLAND_DISPLAY is set"};
    return {WindowSystem::kX11, "WAYLAND_DISPLAY is not set"};
}

OverlayWindowKind ChooseOverlayWindow(WindowSystem system, bool compositorOffersLayerShell,
                                      bool xDisplaySet) {
    if (system == WindowSystem::kX11) return OverlayWindowKind::kX11Window;
    if (compositorOffersLayerShell) return OverlayWindowKind::kLayerSurface;
    if (xDisplaySet) return OverlayWindowKind::kX11Window;
    throw std::runtime_error(
        "the Wayland compositor offers no layer shell for the overlay, and there is no X server "
        "(XWayland) to show it on instead: DISPLAY is not set");
}

std::string ProcessEnvironment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::string SessionUsageNotes() {
    return "Window system:\n"
           "  On a Wayland session (WAYLAND_DISPLAY is set) the overlay is a layer surface and\n"
           "  the presses are read from the input devices, which needs the \"input\" group;\n"
           "  where the compositor has no layer shell (GNOME), the overlay is an X window under\n"
           "  XWayland. Wayland tells no program where the pointer is, so there the overlay\n"
           "  stays where it was put. Otherwise the program uses the X server in DISPLAY.\n"
           "\n"
           "Environment:\n"
           "  VP_BACKEND=x11|wayland  use this window system, whatever the session is\n"
           "  XDG_RUNTIME_DIR         where the running copy of a name takes --settings (a\n"
           "                          folder of the user's alone); unset, --settings starts\n"
           "                          the program\n";
}

}  // namespace vp
