#pragma once

#include <array>
#include <cstdint>
#include <string>

struct xkb_keymap;
struct xkb_state;

namespace vp::xkb {

// What the keys of the current layout mean in Windows virtual-key terms.
struct KeyTable {
    // Up to two virtual-key codes per XKB keycode (Control_L gives 17 and 162); 0 = none.
    std::array<std::array<std::uint8_t, 2>, 256> vkOfKeycode{};
    // The English key name of each virtual-key code, Windows-1252; "" when no key has the code.
    std::array<std::string, 256> nameOfVk;
};

// Builds the table for the layout that `state` has active.
KeyTable BuildKeyTable(xkb_keymap* keymap, xkb_state* state);

}  // namespace vp::xkb
