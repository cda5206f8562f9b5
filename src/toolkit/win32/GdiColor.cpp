#include "GdiColor.h"

namespace vp::ui {

COLORREF ColorRefOf(ColorValue color) {
    if (color & 0x80000000u) return ::GetSysColor(static_cast<int>(color & 0xFFu));
    return static_cast<COLORREF>(color & 0xFFFFFFu);
}

std::uint32_t PixelOf(ColorValue color) {
    const COLORREF c = ColorRefOf(color);
    return 0xFF000000u | (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
}

}  // namespace vp::ui
