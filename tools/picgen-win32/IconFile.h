#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/Picture.h"

namespace vp {

// A picture's bytes as a PNG file.
using PngEncoder = std::function<std::string(const Picture&)>;

// A Windows icon file (.ico) holding the pictures, each at most 256 pixels wide and high. A
// picture 256 pixels wide or high is stored as PNG, made by `png`, as Windows' own icons do: as
// a bitmap it alone would weigh 260 KB. The others are 32-bit images with straight alpha and the
// 1-bit mask that older readers use for transparency (set where alpha is 0).
std::string IconFileBytes(const std::vector<PicturePtr>& pictures, const PngEncoder& png);

}  // namespace vp
