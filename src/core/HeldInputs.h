#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "MouseButtons.h"

namespace vp {

// The six watched inputs, in sampling order.
enum class Input { kLeft, kMiddle, kRight, kCtrl, kShift, kAlt };
inline constexpr std::size_t kInputCount = 6;

// The key-name text each watched input is found by, resolved at every sample, in the order of
// Input. These are English names, which the key services know on every system whatever it calls
// the keys.
inline constexpr std::array<std::string_view, kInputCount> kWatchedKeyNames = {
    "Left Mouse Button", "Middle Mouse Button", "Right Mouse Button", "Ctrl", "shift", "Alt"};

// Which of the watched inputs were held at the last sample.
struct HeldInputs {
    // In the order of Input.
    std::array<bool, kInputCount> down{};

    constexpr bool operator[](Input input) const { return down[static_cast<std::size_t>(input)]; }
    constexpr bool& operator[](Input input) { return down[static_cast<std::size_t>(input)]; }

    constexpr bool Any() const {
        for (bool h : down)
            if (h) return true;
        return false;
    }

    // The three mouse buttons among them as one set, as pointer events and the press router take
    // them.
    constexpr MouseButtons Buttons() const {
        return MouseButtons()
            .With(MouseButton::kLeft, (*this)[Input::kLeft])
            .With(MouseButton::kMiddle, (*this)[Input::kMiddle])
            .With(MouseButton::kRight, (*this)[Input::kRight]);
    }

    friend bool operator==(const HeldInputs&, const HeldInputs&) = default;
};

}  // namespace vp
