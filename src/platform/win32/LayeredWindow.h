#pragma once

#include <windows.h>

#include <cstdint>

namespace vp {

// Makes the window layered and cuts out every pixel of the colour `key` (a Windows colour value,
// red in the low byte). Only the colour-key flag is passed, so the system ignores `alpha`.
// The results of the calls are not checked.
void SetLayeredColorKey(HWND window, std::uint32_t key, std::uint8_t alpha);

}  // namespace vp
