#pragma once

#include "Control.h"
#include "Picture.h"

namespace vp {

class Image : public Control {
public:
    static constexpr ControlKind kKind = ControlKind::kImage;
    explicit Image(std::string name) : Control(kKind, std::move(name)) {}

    PicturePtr Picture;
    bool Stretch = false;
    bool AutoSize = false;
    bool Transparent = false;
    bool ShowHint = false;
    std::string Hint;

    // Applies AutoSize: the natural size of the picture, as the toolkit does after creation.
    void ApplyAutoSize() {
        if (AutoSize && Picture) {
            Width = Picture->width;
            Height = Picture->height;
        }
    }
};

}  // namespace vp
