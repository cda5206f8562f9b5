#pragma once

#include <array>
#include <string_view>

namespace vp {

// The six watched inputs, in sampling order.
enum Input { kLeft, kMiddle, kRight, kCtrl, kShift, kAlt, kInputCount };

// The key-name text each watched input is found by, resolved at every sample. These are English
// names, which the key services know on every system whatever it calls the keys.
inline constexpr std::array<std::string_view, kInputCount> kWatchedKeyNames = {
    "Left Mouse Button", "Middle Mouse Button", "Right Mouse Button", "Ctrl", "shift", "Alt"};

// Which of the watched inputs were held at the last sample.
struct HeldInputs {
    std::array<bool, kInputCount> down{};

    bool operator[](Input input) const { return down[input]; }
    bool& operator[](Input input) { return down[input]; }

    bool Any() const {
        for (bool h : down)
            if (h) return true;
        return false;
    }

    friend bool operator==(const HeldInputs&, const HeldInputs&) = default;
};

}  // namespace vp
