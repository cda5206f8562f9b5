// The X11 backend's library: its one exported function.
#include "platform/linux/LinuxBackend.h"
#include "platform/x11/X11DisplayFailure.h"
#include "platform/x11/X11OverlaySurface.h"
#include "platform/x11/X11PlatformServices.h"

extern "C" __attribute__((visibility("default"))) const vp::LinuxBackend* vp_linux_backend() {
    static const vp::LinuxBackend backend{&vp::CreateX11PlatformServices,
                                          &vp::CreateX11OverlaySurface, nullptr,
                                          &vp::AwaitXServerAnswer};
    return &backend;
}
