#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace vp {

// A key the caption under the picture names by a short text of its own.
struct CaptionKey {
    std::string_view keyName;  // the English key name the key is found by
    std::string_view shortCaption;
};

// In the order the caption looks for a held one.
inline constexpr std::array<CaptionKey, 30> kCaptionKeys = {{
    {"Tab", "Tab"},
    {"Enter", "Ent"},
    {"BackSpace", "<Ba"},
    {"Space", ">Sp"},
    {"Print Screen", "PrS"},
    {"Scroll Lock", "Srl"},  // the Scroll Lock key, never Ctrl+Break
    {"Pause", "Pau"},
    {"Insert", "Ins"},
    {"Delete", "Del"},
    {"Home", "Hom"},
    {"End", "End"},
    {"Page up", "PgU"},
    {"Page down", "Pdw"},
    {"Left", "<-"},
    {"Up", "^"},
    {"Right", "->"},
    {"Down", "v"},
    {"Esc", "Esc"},
    {"F1", "F1"},
    {"F2", "F2"},
    {"F3", "F3"},
    {"F4", "F4"},
    {"F5", "F5"},
    {"F6", "F6"},
    {"F7", "F7"},
    {"F8", "F8"},
    {"F9", "F9"},
    {"F10", "F10"},
    {"F11", "F11"},
    {"F12", "F12"},
}};

}  // namespace vp
