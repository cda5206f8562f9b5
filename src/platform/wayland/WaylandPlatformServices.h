#pragma once

#include "core/PlatformServices.h"

namespace vp {

// The program's services on a Wayland session: presses from the input devices, key names from
// the session's layout, no pointer position. Where the devices cannot be read, the program still
// runs, and `startProblems` says what to do.
PlatformServices CreateWaylandPlatformServices();

// Connects to the compositor in $WAYLAND_DISPLAY, waits for its answer to one round trip and
// disconnects again; a connection that fails is left for CreateWaylandPlatformServices to report.
// Blocks for as long as a compositor that took the connection stays silent.
void AwaitCompositorAnswer();

}  // namespace vp
