#pragma once

#include <cstdint>
#include <vector>

#include "core/Label.h"

namespace vp {

// A caption as the toolkit draws it: its extent in the form's units, and which device pixels of
// that extent its glyphs cover. Glyphs have hard edges: a smoothed edge would blend into the key
// colour and leave a fringe the colour key does not remove.
struct TextInk {
    int width = 0;  // the extent, in the form's units
    int height = 0;
    int deviceWidth = 0;  // the coverage below, in device pixels
    int deviceHeight = 0;
    std::vector<std::uint8_t> covered;  // rows of deviceWidth, non-zero where a glyph is

    bool Covers(int x, int y) const {
        return covered[static_cast<std::size_t>(y) * static_cast<std::size_t>(deviceWidth) +
                       static_cast<std::size_t>(x)] != 0;
    }
};

// The toolkit's text: the one thing of a form's picture only the toolkit can draw.
class TextPainter {
public:
    virtual ~TextPainter() = default;

    // The label's caption in its font, at `scale` device pixels a unit: its extent and the pixels
    // its glyphs cover, with the extent's top left at 0, 0.
    virtual TextInk Ink(const Label& label, double scale) = 0;
};

}  // namespace vp
