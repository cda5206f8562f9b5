#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/Form.h"
#include "core/Image.h"

namespace vp::win32ui {

// Draws a form's visible pictures and labels, back to front, on its own colour into a 32-bit
// bitmap; remembers what it drew so that an unchanged form is not drawn again.
class FormBitmap {
public:
    FormBitmap() = default;
    ~FormBitmap();
    FormBitmap(const FormBitmap&) = delete;
    FormBitmap& operator=(const FormBitmap&) = delete;

    // Returns true when the picture changed since the last call.
    bool Render(const Form& form, int width, int height);
    // A memory device context with the bitmap selected, ready for BitBlt.
    HDC Dc() const { return dc_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    // The pixels, rows of Width() words 0xAARRGGBB from the top left.
    const std::uint32_t* Bits() const { return bits_; }
    // The colour of a pixel as a Windows colour value (red in the low byte), for tests and checks.
    std::uint32_t PixelAt(int x, int y) const;

private:
    struct Drawn {
        const void* control;
        bool visible;
        int left, top, width, height;
        const void* picture;
        std::string caption;
        std::string look;
        bool operator==(const Drawn&) const = default;
    };
    std::vector<Drawn> Describe(const Form& form) const;
    void Allocate(int width, int height);
    void DrawPicture(const vp::Image& image);

    std::vector<Drawn> drawn_;
    ColorValue color_ = 0;
    int width_ = 0, height_ = 0;
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ oldBitmap_ = nullptr;
    std::uint32_t* bits_ = nullptr;
};

// A Windows colour value for GDI: system colours (high bit set) are looked up.
COLORREF ColorRefOf(ColorValue color);

}  // namespace vp::win32ui
