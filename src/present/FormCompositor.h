#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ArgbImage.h"
#include "TextPainter.h"
#include "core/Form.h"
#include "core/Image.h"
#include "core/Label.h"

namespace vp {

// Draws a form's visible pictures and labels, back to front, on its own colour; remembers what it
// drew so that an unchanged form is not drawn again.
class FormCompositor {
public:
    // An opaque 0xFFRRGGBB pixel for a colour of the model; a toolkit with system colours looks
    // them up.
    using ColorLookup = std::uint32_t (*)(ColorValue);

    // The painter must outlive the compositor.
    explicit FormCompositor(TextPainter& text, ColorLookup colorOf = &ArgbOf)
        : text_(text), colorOf_(colorOf) {}

    // Draws the form's `width` x `height` (in its own units) at `scale` device pixels a unit, so
    // that a scaled screen gets every device pixel drawn rather than blown up. Returns true when
    // the picture changed since the last call.
    bool Render(const Form& form, int width, int height, double scale = 1.0);
    // The picture, DeviceSide(width, scale) x DeviceSide(height, scale) device pixels, every
    // pixel opaque.
    const ArgbImage& Picture() const { return image_; }

    // Device pixels of a side of `units` at `scale`.
    static int DeviceSide(int units, double scale);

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
    void DrawPicture(const vp::Image& image);
    void DrawLabel(const Label& label);
    // Fills the device pixels of a rectangle in the form's units, clipped to the picture.
    void Fill(int left, int top, int width, int height, std::uint32_t argb);

    TextPainter& text_;
    ColorLookup colorOf_;
    std::vector<Drawn> drawn_;
    int width_ = -1, height_ = -1;
    double scale_ = 0;
    ColorValue color_ = 0;
    ArgbImage image_;
};

}  // namespace vp
