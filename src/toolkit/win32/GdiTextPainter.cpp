#include "GdiTextPainter.h"

#include <cmath>
#include <stdexcept>

#include "GdiFont.h"

namespace vp::ui {

GdiTextPainter::GdiTextPainter() : dc_(::CreateCompatibleDC(nullptr)) {}

GdiTextPainter::~GdiTextPainter() {
    if (dc_) ::DeleteDC(dc_);
}

// Drawn in the font as large as `scale` makes it, on the device pixels; the extent in the form's
// units covers them all.
TextInk GdiTextPainter::Ink(const Label& label, double scale) {
    const UINT dpi = static_cast<UINT>(std::lround(kDesignDpi * scale));
    const GdiFont font(label.Font, NONANTIALIASED_QUALITY, dpi);
    const HGDIOBJ oldFont = ::SelectObject(dc_, font.Handle());
    const int length = static_cast<int>(label.Caption.size());
    RECT box{0, 0, 0, 0};
    ::DrawTextA(dc_, label.Caption.c_str(), length, &box,
                DT_CALCRECT | DT_NOPREFIX | DT_LEFT | DT_TOP);
    TextInk ink;
    ink.deviceWidth = static_cast<int>(box.right);
    ink.deviceHeight = static_cast<int>(box.bottom);
    ink.width = static_cast<int>(std::ceil(ink.deviceWidth / scale));
    ink.height = static_cast<int>(std::ceil(ink.deviceHeight / scale));
    ink.covered.assign(static_cast<std::size_t>(ink.deviceWidth) * ink.deviceHeight, 0);
    if (ink.deviceWidth > 0 && ink.deviceHeight > 0) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = ink.deviceWidth;
        info.bmiHeader.biHeight = -ink.deviceHeight;  // top-down rows
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        HBITMAP bitmap = ::CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        if (!bitmap) {
            ::SelectObject(dc_, oldFont);
            throw std::runtime_error("Out of memory for the window picture");
        }
        const HGDIOBJ oldBitmap = ::SelectObject(dc_, bitmap);
        // White on black (a new DIB section is all zeros).
        ::SetBkMode(dc_, TRANSPARENT);
        ::SetTextColor(dc_, RGB(255, 255, 255));
        ::DrawTextA(dc_, label.Caption.c_str(), length, &box, DT_NOPREFIX | DT_LEFT | DT_TOP);
        ::GdiFlush();  // before the bits are read
        const auto* pixels = static_cast<const std::uint32_t*>(bits);
        for (std::size_t i = 0; i < ink.covered.size(); ++i)
            ink.covered[i] = (pixels[i] & 0xFFFFFFu) != 0;
        ::SelectObject(dc_, oldBitmap);
        ::DeleteObject(bitmap);
    }
    ::SelectObject(dc_, oldFont);
    return ink;
}

}  // namespace vp::ui
