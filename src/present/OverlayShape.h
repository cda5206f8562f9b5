#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "ArgbImage.h"
#include "core/Colors.h"

namespace vp {

// The overlay window's shape, handed to the window system's CutOutColor: the key colour cut out
// and, where nothing blends the window's opacity, a screen door (core/ScreenDoor.h) that keeps as
// many rows as the opacity asks for.
struct OverlayShape {
    // The colour whose pixels are cut out.
    ColorValue key = kKeyColor;
    // Whether the picture is thinned out: then `door` is what to cut, as large as the picture,
    // and the picture itself still takes the clicks. Otherwise the picture is cut as it is.
    bool thinned = false;
    std::vector<std::uint32_t> door;

    // The shape of `picture` with the form's colour key at opacity `alpha` (255 where the window
    // system blends the opacity itself).
    static OverlayShape Of(const ArgbImage& picture, std::optional<ColorValue> colorKey,
                           std::uint8_t alpha);
};

}  // namespace vp
