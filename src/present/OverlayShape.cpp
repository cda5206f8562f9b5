#include "OverlayShape.h"

#include "core/ScreenDoor.h"

namespace vp {

OverlayShape OverlayShape::Of(const ArgbImage& picture, std::optional<ColorValue> colorKey,
                              std::uint8_t alpha) {
    OverlayShape shape;
    shape.key = colorKey ? *colorKey : kKeyColor;
    if (alpha == 255 && colorKey) return shape;
    // Without a compositor X shows a window fully or not at all: thin the picture out instead.
    shape.thinned = true;
    const std::uint32_t keyRgb = ArgbOf(shape.key) & 0xFFFFFFu;
    const std::uint32_t kept = keyRgb ^ 0xFFFFFFu;
    shape.door.resize(static_cast<std::size_t>(picture.Width()) *
                      static_cast<std::size_t>(picture.Height()));
    auto out = shape.door.begin();
    for (int y = 0; y < picture.Height(); ++y) {
        const std::uint32_t* line = picture.Row(y);
        const bool rowKept = ScreenDoor::KeepsRow(y, alpha);
        for (int x = 0; x < picture.Width(); ++x, ++out) {
            const bool keyed = colorKey && (line[x] & 0xFFFFFFu) == keyRgb;
            *out = rowKept && !keyed ? kept : keyRgb;
        }
    }
    return shape;
}

}  // namespace vp
