#pragma once

#include <cstdint>

namespace vp {

// A mouse button, as a bit of MouseButtons.
enum class MouseButton : std::uint8_t { kLeft = 1, kMiddle = 2, kRight = 4 };

// The mouse buttons held at a moment: what the click display samples, what a pointer event carries
// and what the press router judges a press by are all this one set.
class MouseButtons {
public:
    // Every set has a number below this: tables indexed by Bits() have this many entries.
    static constexpr unsigned kSets = 8;

    constexpr MouseButtons() = default;
    constexpr MouseButtons(MouseButton button) : bits_(static_cast<std::uint8_t>(button)) {}

    constexpr bool Has(MouseButton button) const {
        return (bits_ & static_cast<std::uint8_t>(button)) != 0;
    }
    constexpr bool Empty() const { return bits_ == 0; }
    constexpr MouseButtons With(MouseButton button, bool held = true) const {
        return held ? Of(bits_ | static_cast<std::uint8_t>(button)) : *this;
    }
    constexpr MouseButtons Without(MouseButton button) const {
        return Of(bits_ & ~static_cast<unsigned>(button));
    }
    // A number below kSets, one for each set.
    constexpr unsigned Bits() const { return bits_; }

    friend constexpr MouseButtons operator|(MouseButtons a, MouseButtons b) {
        return Of(a.bits_ | b.bits_);
    }
    friend constexpr bool operator==(MouseButtons, MouseButtons) = default;

private:
    static constexpr MouseButtons Of(unsigned bits) {
        MouseButtons b;
        b.bits_ = static_cast<std::uint8_t>(bits & 7u);
        return b;
    }
    std::uint8_t bits_ = 0;
};

constexpr MouseButtons operator|(MouseButton a, MouseButton b) {
    return MouseButtons(a) | MouseButtons(b);
}

}  // namespace vp
