#pragma once

#include <array>
#include <cstdint>

namespace vp {

// Without a compositing manager a window's opacity shows nothing: X draws the window fully or not
// at all. The closest thing it can show is a screen door: of every 8 x 8 block of the picture, keep
// as many pixels as the opacity asks for, spread evenly (an ordered dither), and cut out the rest
// with the window's shape. Opacity 0, and the near-invisible 1 of hiding until a click, keep none;
// 255 keeps all.
class ScreenDoor {
public:
    static constexpr int kSize = 8;

    // How many pixels of each 8 x 8 block stay at this opacity (0..64).
    static constexpr int KeptPerBlock(std::uint8_t alpha) { return (alpha * 64 + 127) / 255; }

    static constexpr bool Keeps(int x, int y, std::uint8_t alpha) {
        return kOrder[static_cast<std::size_t>(y & 7)][static_cast<std::size_t>(x & 7)] <
               KeptPerBlock(alpha);
    }

private:
    // Each pixel's rank in the block: neighbours differ as much as possible, so any share of them
    // is spread over the whole block rather than gathered in a corner.
    static constexpr std::array<std::array<int, 8>, 8> kOrder = {{
        {0, 32, 8, 40, 2, 34, 10, 42},
        {48, 16, 56, 24, 50, 18, 58, 26},
        {12, 44, 4, 36, 14, 46, 6, 38},
        {60, 28, 52, 20, 62, 30, 54, 22},
        {3, 35, 11, 43, 1, 33, 9, 41},
        {51, 19, 59, 27, 49, 17, 57, 25},
        {15, 47, 7, 39, 13, 45, 5, 37},
        {63, 31, 55, 23, 61, 29, 53, 21},
    }};
};

}  // namespace vp
