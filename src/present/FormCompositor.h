#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <tuple>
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

    // From now on each label is drawn in its font made as much smaller as it takes for the glyphs
    // of every one of these texts to fit between the label's place and the form's right and
    // bottom edges, a unit short of them; a label that names one of several things so keeps one
    // size whichever it names. Without texts, labels keep their fonts.
    void FitLabelsTo(std::vector<std::string> texts);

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
    // The font the label is drawn in: its own, or the fitted one.
    FontSpec FontFor(const Label& label);
    bool Fits(const FontSpec& font, int roomWidth, int roomHeight);
    // Fills the device pixels of a rectangle in the form's units, clipped to the picture.
    void Fill(int left, int top, int width, int height, std::uint32_t argb);

    TextPainter& text_;
    ColorLookup colorOf_;
    std::vector<Drawn> drawn_;
    int width_ = -1, height_ = -1;
    double scale_ = 0;
    ColorValue color_ = 0;
    ArgbImage image_;
    std::vector<std::string> fitTexts_;
    // Fitted fonts by the label's look, its room and the scale: found once, as fitting draws
    // every text in each size it tries.
    std::map<std::tuple<std::string, int, int, double>, FontSpec> fitted_;
};

}  // namespace vp
