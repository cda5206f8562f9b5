#include "GdiFont.h"

namespace vp::ui {

GdiFont::GdiFont(const FontSpec& font, DWORD quality, UINT dpi) {
    // A negative height asks for the character height, which is what a pixel size means.
    const int height =
        font.Size > 0 ? -::MulDiv(font.Size, static_cast<int>(dpi), 72) : -Scaled(font.Height, dpi);
    font_ = ::CreateFontA(height, 0, 0, 0, font.Bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE,
                          ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, quality,
                          DEFAULT_PITCH | FF_DONTCARE, font.Name.c_str());
}

GdiFont::~GdiFont() {
    if (font_) ::DeleteObject(font_);
}

}  // namespace vp::ui
