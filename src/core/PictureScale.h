#pragma once

#include "Picture.h"

namespace vp {

// The picture `factor` times as wide and high, each pixel repeated as a factor x factor block:
// pixel art keeps its hard edges. Raises std::invalid_argument for a factor below 1.
PicturePtr ScaleNearest(const Picture& picture, int factor);

}  // namespace vp
