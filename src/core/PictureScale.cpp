#include "PictureScale.h"

#include <stdexcept>

namespace vp {

PicturePtr ScaleNearest(const Picture& picture, int factor) {
    if (factor < 1) throw std::invalid_argument("scale factor below 1");
    auto scaled = std::make_shared<Picture>();
    scaled->width = picture.width * factor;
    scaled->height = picture.height * factor;
    scaled->argb.reserve(static_cast<std::size_t>(scaled->width) *
                         static_cast<std::size_t>(scaled->height));
    for (int y = 0; y < scaled->height; ++y)
        for (int x = 0; x < scaled->width; ++x)
            scaled->argb.push_back(picture.At(x / factor, y / factor));
    return scaled;
}

}  // namespace vp
