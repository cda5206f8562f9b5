#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace vp {

// A decoded picture: row-major pixels as 0xAARRGGBB.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> argb;

    std::uint32_t At(int x, int y) const { return argb[static_cast<std::size_t>(y * width + x)]; }
};

using PicturePtr = std::shared_ptr<const Picture>;

}  // namespace vp
