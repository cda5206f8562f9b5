#pragma once

#include <windows.h>

#include <cstdint>

#include "core/Colors.h"

namespace vp::ui {

// A Windows colour value for GDI: system colours (high bit set) are looked up.
COLORREF ColorRefOf(ColorValue color);

// The same colour as an opaque pixel 0xFFRRGGBB, as pictures and 32-bit DIBs hold it.
std::uint32_t PixelOf(ColorValue color);

}  // namespace vp::ui
