#pragma once

#include <string>
#include <vector>

#include "core/Picture.h"

namespace vp {

// A Windows icon file (.ico) holding the pictures, each as a 32-bit image with straight alpha and
// the 1-bit mask that older readers use for transparency (set where alpha is 0). Pictures are at
// most 256 pixels wide and high.
std::string IconFileBytes(const std::vector<PicturePtr>& pictures);

}  // namespace vp
