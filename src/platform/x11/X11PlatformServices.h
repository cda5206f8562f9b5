#pragma once

#include "core/PlatformServices.h"

namespace vp {

// The program's services on an X session: keys and pointer from the X server. Raises
// std::runtime_error when the display cannot be reached.
PlatformServices CreateX11PlatformServices();

}  // namespace vp
