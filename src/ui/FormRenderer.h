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
    // Returns true when the picture changed since the last call.
    bool Render(const Form& form, QSize size);
    const QImage& Image() const { return image_; }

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
    TColor color_ = 0;
    QImage image_;
};

}  // namespace vp::ui
