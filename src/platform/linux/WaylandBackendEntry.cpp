// The Wayland backend's library: its one exported function.
#include "platform/linux/LinuxBackend.h"
#include "platform/wayland/WaylandOverlaySurface.h"
#include "platform/wayland/WaylandPlatformServices.h"

extern "C" __attribute__((visibility("default"))) const vp::LinuxBackend* vp_linux_backend() {
    static const vp::LinuxBackend backend{
        &vp::CreateWaylandPlatformServices, &vp::CreateWaylandOverlaySurface,
        &vp::CompositorOffersLayerShell, &vp::AwaitCompositorAnswer};
    return &backend;
}
