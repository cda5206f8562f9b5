#pragma once

#include "core/PlatformServices.h"

namespace vp {

// The program's services on a Wayland session: presses from the input devices, key names from
// the session's layout, no pointer position. Where the devices cannot be read, the program still
// runs, and `startProblems` says what to do.
PlatformServices CreateWaylandPlatformServices();

}  // namespace vp
