#pragma once

#include <windows.h>

#include <cstdint>

#include "present/ArgbImage.h"

namespace vp::ui {

// A form's picture as a 32-bit bitmap in a memory device context, for BitBlt.
class FormBitmap {
public:
    FormBitmap() = default;
    ~FormBitmap();
    FormBitmap(const FormBitmap&) = delete;
    FormBitmap& operator=(const FormBitmap&) = delete;

    // Takes the picture's pixels, in a bitmap of its size.
    void Show(const ArgbImage& picture);
    // A memory device context with the bitmap selected, ready for BitBlt; null before any picture.
    HDC Dc() const { return dc_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    // The colour of a pixel as a Windows colour value (red in the low byte), for tests and checks.
    std::uint32_t PixelAt(int x, int y) const;

private:
    void Allocate(int width, int height);

    int width_ = 0, height_ = 0;
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ oldBitmap_ = nullptr;
    std::uint32_t* bits_ = nullptr;
};

}  // namespace vp::ui
