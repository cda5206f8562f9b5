#pragma once

#include <cstdint>

namespace vp {

// Without a compositing manager a window's opacity shows nothing: X draws the window fully or not
// at all. The closest thing it can show is a screen door: keep as many of the picture's rows as the
// opacity asks for, spread evenly, and cut out the rest with the window's shape. Opacity 0, and the
// near-invisible 1 of hiding until a click, keep none; 255 keeps all.
//
// Whole rows rather than scattered pixels: the X server holds a shape as bands of rows, each a list
// of spans, and every move and repaint of the window is clipped against it. A row keeps the few
// spans of the picture's outline, where a pixel pattern splits a 700 x 700 picture into a hundred
// thousand rectangles and stalls the whole display for seconds on each move.
class ScreenDoor {
public:
    static constexpr int kPeriod = 64;

    // How many rows of each run of kPeriod stay at this opacity (0..64).
    static constexpr int KeptPerPeriod(std::uint8_t alpha) { return (alpha * kPeriod + 127) / 255; }

    static constexpr bool KeepsRow(int y, std::uint8_t alpha) {
        return Rank(y & (kPeriod - 1)) < KeptPerPeriod(alpha);
    }

private:
    // A row's rank is its number with the six bits reversed: the first n ranks lie evenly spread
    // over the period for any n (half keeps every other row, a quarter every fourth).
    static constexpr int Rank(int y) {
        int rank = 0;
        for (int bit = 0; bit < 6; ++bit) rank |= ((y >> bit) & 1) << (5 - bit);
        return rank;
    }
};

}  // namespace vp
