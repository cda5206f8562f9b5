#include "GdiFont.h"

namespace vp::win32ui {

GdiFont::GdiFont(const TFont& font, DWORD quality) {
    // A negative height asks for the character height, which is what a pixel size means.
    int height = -font.Height;
    if (font.Size > 0) {
        HDC screen = ::GetDC(nullptr);
        height = -::MulDiv(font.Size, ::GetDeviceCaps(screen, LOGPIXELSY), 72);
        ::ReleaseDC(nullptr, screen);
    }
    font_ = ::CreateFontA(height, 0, 0, 0, font.Bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE,
                          ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, quality,
                          DEFAULT_PITCH | FF_DONTCARE, font.Name.c_str());
}

GdiFont::~GdiFont() {
    if (font_) ::DeleteObject(font_);
}

HFONT DialogFont() {
    static HFONT font = [] {
        NONCLIENTMETRICSA metrics{};
        metrics.cbSize = sizeof metrics;
        if (::SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0))
            return ::CreateFontIndirectA(&metrics.lfMessageFont);
        return static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
    }();
    return font;
}

}  // namespace vp::win32ui
