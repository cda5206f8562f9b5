#include <cstdlib>
#include <string_view>

#include "platform/posix/FileSettingsStore.h"
#include "platform/posix/PosixProcess.h"
#include "platform/posix/SettingsFolderWatcher.h"
#include "platform/x11/X11InputWatcher.h"
#include "platform/x11/X11KeyInput.h"
#include "platform/x11/X11PlatformServices.h"

namespace vp {

// The Linux program on an X session: keys and pointer from the X server; the settings files and
// the process from POSIX.
PlatformServices CreateX11PlatformServices() {
    PlatformServices services;
    auto input = std::make_unique<X11KeyInput>();
    auto store = std::make_unique<FileSettingsStore>();
    // VP_NO_WAKE=1: no news of input or settings, the ticks poll (for comparison, or to work
    // around a platform that sends news wrongly).
    const char* noWake = std::getenv("VP_NO_WAKE");
    if (!noWake || std::string_view(noWake).empty() || std::string_view(noWake) == "0") {
        services.wakeSources.push_back(std::make_unique<X11InputWatcher>(*input));
        services.wakeSources.push_back(std::make_unique<SettingsFolderWatcher>(store->Folder()));
    } else {
        // Every press is still heard, as no sampling alone sees a tap.
        services.wakeSources.push_back(std::make_unique<X11InputWatcher>(
            *input, nullptr, X11InputWatcher::Mode::kPressesOnly));
    }
    services.input = std::move(input);
    services.store = std::move(store);
    services.process = std::make_unique<PosixProcess>();
    // Installed, the pictures are in the data folder beside the executable's ("../share/...").
    services.rules = PlatformRules{'/', 0, "\n", VP_INSTALLED_DATA_FOLDER};
    return services;
}

}  // namespace vp
