#pragma once

#include <QImage>
#include <QSize>
#include <vector>

#include "core/Form.h"

namespace vp::ui {

// Draws a form's visible pictures and labels, back to front, on its own colour; remembers what it
// drew so that an unchanged form is not drawn again.
class FormRenderer {
public:
    // Draws the form's `size` (in its own units) at `scale` device pixels a unit, so that a
    // scaled screen gets every device pixel drawn rather than blown up. Returns true when the
    // picture changed since the last call.
    bool Render(const Form& form, QSize size, qreal scale = 1.0);
    const QImage& Image() const { return image_; }
    // The image's size for a form of `size` units at `scale`.
    static QSize DeviceSize(QSize size, qreal scale);

private:
    struct Drawn {
        const void* control;
        bool visible;
        int left, top, width, height;
        const void* picture;
        std::string caption;
        std::uint64_t look;
        bool operator==(const Drawn&) const = default;
    };
    std::vector<Drawn> Describe(const Form& form) const;

    std::vector<Drawn> drawn_;
    QSize size_;
    qreal scale_ = 1.0;
    ColorValue color_ = 0;
    QImage image_;
};

}  // namespace vp::ui
