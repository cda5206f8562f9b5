#pragma once

#include <memory>

#include "core/PlatformServices.h"
#include "platform/linux/SessionChoice.h"
#include "present/OverlaySurface.h"

namespace vp {

// What the library of one window system's backend hands the Linux program. Each backend is a
// library of its own, loaded when the session needs it, so that an X11 session never loads
// Wayland's, libinput's and udev's libraries, nor a Wayland session X's (but for an X window under
// XWayland where the compositor has no layer shell).
struct LinuxBackend {
    PlatformServices (*createServices)();
    std::unique_ptr<IOverlaySurface> (*createSurface)(const OverlaySurfaceStart& start,
                                                      IOverlaySurfaceEvents& events);
    // Wayland's only; null in X11's.
    bool (*compositorOffersLayerShell)();
    // Returns once the session's server has answered a first request (it may never).
    void (*awaitAnswer)();
};

// The one name each backend library exports: a C function returning its LinuxBackend.
inline constexpr const char* kLinuxBackendEntry = "vp_linux_backend";
using LinuxBackendEntry = const LinuxBackend* (*)();

// The backend of the window system, loaded on the first call and kept for the process's life.
// Looked for beside the executable (a build folder), then in the installed library folder
// relative to it, then by name as the system's loader finds it. Raises std::runtime_error when
// it cannot be loaded.
const LinuxBackend& LoadLinuxBackend(WindowSystem system);

}  // namespace vp
