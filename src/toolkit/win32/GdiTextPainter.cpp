#include "GdiTextPainter.h"

#include <stdexcept>

#include "GdiFont.h"

namespace vp::ui {

GdiTextPainter::GdiTextPainter() : dc_(::CreateCompatibleDC(nullptr)) {}

GdiTextPainter::~GdiTextPainter() {
    if (dc_) ::DeleteDC(dc_);
}

TextInk GdiTextPainter::Ink(const Label& label, double /*scale*/) {
    const GdiFont font(label.Font, NONANTIALIASED_QUALITY);
    const HGDIOBJ oldFont = ::SelectObject(dc_, font.Handle());
    const int length = static_cast<int>(label.Caption.size());
    RECT box{0, 0, 0, 0};
    ::DrawTextA(dc_, label.Caption.c_str(), length, &box,
                DT_CALCRECT | DT_NOPREFIX | DT_LEFT | DT_TOP);
    TextInk ink;
    ink.width = ink.deviceWidth = static_cast<int>(box.right);
    ink.height = ink.deviceHeight = static_cast<int>(box.bottom);
    ink.covered.assign(static_cast<std::size_t>(ink.width) * ink.height, 0);
    if (ink.width > 0 && ink.height > 0) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = ink.width;
        info.bmiHeader.biHeight = -ink.height;  // top-down rows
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
