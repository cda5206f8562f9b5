#pragma once

#include <memory>
#include <string>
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
    // The toolkit's window-system plugin the dialogs and the tray must use ("xcb", "wayland");
    // empty for the toolkit's own choice.
    std::string toolkitPlatform;
    // What does not work on this machine although the program runs (input devices it may not
    // read), each said once at start with what to do about it.
    std::vector<std::string> startProblems;
};

// Each platform backend defines this once; the build links exactly one. Raises
// std::runtime_error when the platform cannot be reached (on X11: no display).
PlatformServices CreatePlatformServices();

// Lines for --help on how the backend is chosen here and which one would be now; "" where there
// is no choice. Reaches no display.
std::string PlatformUsageNotes();

}  // namespace vp
