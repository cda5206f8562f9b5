#include "core/PlatformServices.h"
#include "platform/posix/FileSettingsStore.h"
#include "platform/posix/PosixProcess.h"
#include "platform/x11/X11KeyInput.h"
#include "platform/x11/X11OverlayWindowSystem.h"

namespace vp {

// The Linux program: keys, pointer and window settings from the X server; the settings files and
// the process from POSIX.
PlatformServices CreatePlatformServices() {
    PlatformServices services;
    services.input = std::make_unique<X11KeyInput>();
    services.store = std::make_unique<FileSettingsStore>();
    services.process = std::make_unique<PosixProcess>();
    services.overlayWindow = std::make_unique<X11OverlayWindowSystem>();
    services.rules = PlatformRules{'/', 0, "\n"};
    return services;
}

}  // namespace vp
