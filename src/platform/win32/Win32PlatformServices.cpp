#include "core/PlatformServices.h"
#include "platform/win32/RegistrySettingsStore.h"
#include "platform/win32/Win32KeyInput.h"
#include "platform/win32/Win32OverlayWindowSystem.h"
#include "platform/win32/Win32Process.h"

namespace vp {

// The Windows program.
PlatformServices CreatePlatformServices() {
    PlatformServices services;
    services.input = std::make_unique<Win32KeyInput>();
    services.store = std::make_unique<RegistrySettingsStore>();
    services.process = std::make_unique<Win32Process>();
    services.overlayWindow = std::make_unique<Win32OverlayWindowSystem>();
    services.rules = Win32Rules();
    return services;
}

}  // namespace vp
