#pragma once

#include <functional>
#include <string>

namespace vp {

enum class WindowSystem { kX11, kWayland };

// Which window system the Linux program works with, and why.
struct SessionChoice {
    WindowSystem system = WindowSystem::kX11;
    std::string why;
};

// The environment variable that forces a window system, whatever the session is.
inline constexpr const char* kBackendVariable = "VP_BACKEND";

// Wayland where the session is one (WAYLAND_DISPLAY is set), else X11; VP_BACKEND=x11 or
// =wayland forces either. `env` answers a variable's value, "" when unset. Raises
// std::runtime_error for any other VP_BACKEND value, as guessing would hide the mistake.
SessionChoice ChooseSession(const std::function<std::string(const char*)>& env);

// What the overlay is made as.
enum class OverlayWindowKind { kX11Window, kLayerSurface };

// On Wayland a layer surface where the compositor offers them; GNOME does not, and keeps its
// XWayland windows above the Wayland ones, so there the overlay is an X window. Raises
// std::runtime_error where it can be neither.
OverlayWindowKind ChooseOverlayWindow(WindowSystem system, bool compositorOffersLayerShell,
                                      bool xDisplaySet);

// The environment as the process has it.
std::string ProcessEnvironment(const char* name);

// The lines --help gives on the choice.
std::string SessionUsageNotes();

}  // namespace vp
