#pragma once

#include <memory>
#include <vector>

#include "KeyInput.h"
#include "Platform.h"
#include "SettingsStore.h"
#include "WakeSource.h"

namespace vp {

// The services of the platform the program was built for.
struct PlatformServices {
    std::unique_ptr<IKeyInput> input;
    std::unique_ptr<ISettingsStore> store;
    std::unique_ptr<IProcess> process;
    PlatformRules rules;
    // News of input and of the settings, so that the ticks may rest; none where the platform has
    // no such news (or it is turned off), and the ticks poll. After `input`, which they may use.
    std::vector<std::unique_ptr<IWakeSource>> wakeSources;
};

// Each platform backend defines this once; the build links exactly one. Raises
// std::runtime_error when the platform cannot be reached (on X11: no display).
PlatformServices CreatePlatformServices();

}  // namespace vp
