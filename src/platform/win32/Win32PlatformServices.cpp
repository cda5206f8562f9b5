#include <cstdlib>
#include <string>
#include <string_view>

#include "core/PlatformServices.h"
#include "core/StoredSettings.h"
#include "platform/win32/RegistrySettingsStore.h"
#include "platform/win32/RegistryWatcher.h"
#include "platform/win32/Win32DisplayWatcher.h"
#include "platform/win32/Win32InputWatcher.h"
#include "platform/win32/Win32KeyInput.h"
#include "platform/win32/Win32Process.h"

namespace vp {

// The Windows program. Its wake sources bring their news as messages to the thread that calls
// this, which must be the one that runs the program's message loop.
PlatformServices CreatePlatformServices() {
    PlatformServices services;
    auto input = std::make_unique<Win32KeyInput>();
    // VP_NO_WAKE=1: no news of input or settings, the ticks poll (for comparison, or to work
    // around a platform that sends news wrongly).
    const char* noWake = std::getenv("VP_NO_WAKE");
    if (!noWake || std::string_view(noWake).empty() || std::string_view(noWake) == "0") {
        services.wakeSources.push_back(std::make_unique<Win32InputWatcher>(*input));
        services.wakeSources.push_back(std::make_unique<RegistryWatcher>(std::string(kProductKey)));
        services.wakeSources.push_back(std::make_unique<Win32DisplayWatcher>());
    }
    services.input = std::move(input);
    services.store = std::make_unique<RegistrySettingsStore>();
    services.process = std::make_unique<Win32Process>();
    services.rules = Win32Rules();
    return services;
}

}  // namespace vp

namespace vp {

// One backend, nothing to choose.
std::string PlatformUsageNotes() {
    return {};
}

}  // namespace vp
