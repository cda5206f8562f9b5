#pragma once

#include <string>

namespace vp {

struct TextExtent {
    int width = 0;
    int height = 0;
    friend bool operator==(const TextExtent&, const TextExtent&) = default;
};

// How large the toolkit draws text in the dialog font, in the window's pixels (already at the
// window's scale): the views lay nothing out themselves, but only the toolkit knows its font.
class TextMeasure {
public:
    virtual ~TextMeasure() = default;
    // The text as the model holds it (Windows-1252, lines split at '\n').
    virtual TextExtent Measure(const std::string& text) const = 0;
};

}  // namespace vp
