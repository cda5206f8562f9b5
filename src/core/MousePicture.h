#pragma once

#include <cstdint>

#include "Picture.h"
#include "StateImages.h"

namespace vp {

// The mouse pictures, 32 x 48, fully opaque, hard edges only:
//   mouse outline   columns 2..29, rows 0..31, rounded corners
//   button line     row 17, columns 2..29
//   wheel strip     sides at columns 13 and 18, rows 0..17; inside columns 14..17, rows 1..16
//   left button     inside columns 3..12, rows 1..16; right button columns 19..28, rows 1..16
//   C, S, A boxes   outlines at columns 2..9, 12..19, 22..29, rows 35..45; letters in columns
//   +2..+5,
//                   rows 37..43 of each box
// Black outlines and letters, mid grey for held parts, white for the rest inside; the surround
// fills everything else. Only these four colours occur.
inline constexpr int kMousePictureWidth = 32;
inline constexpr int kMousePictureHeight = 48;
inline constexpr std::uint32_t kPictureBlack = 0xFF000000u;
inline constexpr std::uint32_t kPictureWhite = 0xFFFFFFFFu;
inline constexpr std::uint32_t kPictureHeld = 0xFF808080u;

// The mouse with the held inputs greyed, on a surround of the given colour (0xAARRGGBB).
PicturePtr DrawMousePicture(const HeldInputs& held, std::uint32_t surroundArgb);

// The built-in stand-in for state image n (1..36) until its file is loaded: that image's state on a
// white surround. Null for any other n.
PicturePtr DesignerPicture(int image);

// Nothing held, key-colour surround: what the overlay shows when no file could be loaded.
PicturePtr DefaultPicture();

}  // namespace vp
