#include "platform/wayland/WaylandPlatformServices.h"

#include <wayland-client.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/posix/FileSettingsStore.h"
#include "platform/posix/PosixProcess.h"
#include "platform/posix/SettingsFolderWatcher.h"
#include "platform/wayland/WaylandInputWatcher.h"
#include "platform/wayland/WaylandKeyInput.h"

namespace vp {

namespace {

// WORKAROUND(Qt 6.4): the toolkit aborts the process when its platform finds no compositor; a
// connection tried first says why instead.
void ReachCompositor() {
    wl_display* display = wl_display_connect(nullptr);
    if (display) {
        wl_display_disconnect(display);
        return;
    }
    const int error = errno;
    const char* name = std::getenv("WAYLAND_DISPLAY");
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::string why;
    if (name && name[0] != '/' && (!runtime || !*runtime))
        why = "XDG_RUNTIME_DIR is not set, so its socket cannot be found";
    else
        why = std::strerror(error);
    throw std::runtime_error("Cannot reach the Wayland compositor \"" +
                             std::string(name ? name : "") + "\": " + why +
                             ". VP_BACKEND=x11 uses the X server in DISPLAY instead.");
}

}  // namespace

void AwaitCompositorAnswer() {
    wl_display* display = wl_display_connect(nullptr);
    if (!display) return;
    wl_display_roundtrip(display);
    wl_display_disconnect(display);
}

PlatformServices CreateWaylandPlatformServices() {
    ReachCompositor();
    PlatformServices services;
    std::unique_ptr<WaylandKeyInput> input = WaylandKeyInput::ForSession();
    if (!input->DeviceProblem().empty()) services.startProblems.push_back(input->DeviceProblem());
    auto store = std::make_unique<FileSettingsStore>();
    // VP_NO_WAKE=1: no news of input or settings, the ticks poll (see the X11 services).
    const char* noWake = std::getenv("VP_NO_WAKE");
    if (!noWake || std::string_view(noWake).empty() || std::string_view(noWake) == "0") {
        services.wakeSources.push_back(std::make_unique<WaylandInputWatcher>(*input));
        services.wakeSources.push_back(std::make_unique<SettingsFolderWatcher>(store->Folder()));
    }
    services.input = std::move(input);
    services.store = std::move(store);
    services.process = std::make_unique<PosixProcess>();
    services.rules = PlatformRules{'/', 0, "\n", VP_INSTALLED_DATA_FOLDER, false};
    services.toolkitPlatform = "wayland";
    return services;
}

}  // namespace vp
