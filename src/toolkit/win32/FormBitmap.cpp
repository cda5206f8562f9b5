#include "FormBitmap.h"

#include <algorithm>
#include <stdexcept>

namespace vp::ui {

FormBitmap::~FormBitmap() {
    if (dc_) {
        ::SelectObject(dc_, oldBitmap_);
        ::DeleteDC(dc_);
    }
    if (bitmap_) ::DeleteObject(bitmap_);
}

void FormBitmap::Allocate(int width, int height) {
    if (!dc_) dc_ = ::CreateCompatibleDC(nullptr);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top-down rows, as the picture's
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = ::CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap) throw std::runtime_error("Out of memory for the window picture");
    HGDIOBJ previous = ::SelectObject(dc_, bitmap);
    if (!oldBitmap_) oldBitmap_ = previous;
    if (bitmap_) ::DeleteObject(bitmap_);
    bitmap_ = bitmap;
    bits_ = static_cast<std::uint32_t*>(bits);
    width_ = width;
    height_ = height;
}

void FormBitmap::Show(const ArgbImage& picture) {
    if (picture.Width() <= 0 || picture.Height() <= 0) return;
    if (!bits_ || picture.Width() != width_ || picture.Height() != height_)
        Allocate(picture.Width(), picture.Height());
    ::GdiFlush();  // nothing of GDI's may still be drawing into the bits
    std::copy(picture.Data(), picture.Data() + static_cast<std::size_t>(width_) * height_, bits_);
}

std::uint32_t FormBitmap::PixelAt(int x, int y) const {
    const std::uint32_t p = bits_[static_cast<std::size_t>(y) * width_ + x];
    return ((p >> 16) & 0xFF) | (p & 0xFF00) | ((p & 0xFF) << 16);
}

}  // namespace vp::ui
