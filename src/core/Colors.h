#pragma once

#include <cstdint>

namespace vp {

// Colours are Windows colour values: red in the low byte.
using ColorValue = std::uint32_t;

inline constexpr ColorValue kKeyColor = 0xFEFFFF;           // red 255, green 255, blue 254
inline constexpr ColorValue kButtonFaceColor = 0x8000000F;  // system colour: button face
inline constexpr ColorValue kNoColor =
    0x1FFFFFFF;  // no colour of its own: the parent shows through
inline constexpr ColorValue kWhite = 0xFFFFFF;
inline constexpr ColorValue kGray = 0x808080;
inline constexpr ColorValue kBlack = 0x000000;

// 0xAARRGGBB (opaque) from a Windows colour value.
constexpr std::uint32_t ArgbOf(ColorValue c) {
    return 0xFF000000u | ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
}

}  // namespace vp
