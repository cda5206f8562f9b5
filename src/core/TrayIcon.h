#pragma once

#include <string>

#include "Picture.h"

namespace vp {

class TrayIcon {
public:
    std::string Hint;
    bool Visible = false;
    PicturePtr Icon;
};

// 16 x 16: a white mouse seen from above, outlined in black, with its buttons and a small middle
// button, and a blue plus on the lower right; the corners are transparent.
PicturePtr DrawTrayIcon();

}  // namespace vp
