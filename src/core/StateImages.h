#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "HeldInputs.h"

namespace vp {

// One row of the state table: a condition on the inputs, in the order of Input (1 lit, 0 unlit,
// -1 not tested), and the image it selects (1..36) with that image's picture file, as
// "img\name.png".
struct StateRow {
    std::string_view id;
    std::array<signed char, kInputCount> condition;
    int image;
    std::string_view file;

    bool Matches(const HeldInputs& s) const {
        for (std::size_t i = 0; i < kInputCount; ++i)
            if (condition[i] >= 0 && (condition[i] == 1) != s.down[i]) return false;
        return true;
    }
};

// Button rows first, then combination rows: evaluated in this order every tick.
inline constexpr std::array<StateRow, 36> kStateRows = {{
    {"B1", {1, -1, -1, -1, -1, -1}, 2, "img\\mouse-left.png"},
    {"B2", {-1, -1, 1, -1, -1, -1}, 3, "img\\mouse-right.png"},
    {"B3", {-1, 1, -1, -1, -1, -1}, 4, "img\\mouse-middle.png"},
    {"B4", {0, 0, 0, -1, -1, -1}, 1, "img\\mouse-empty.png"},
    {"C1", {0, 0, 0, 1, 0, 0}, 5, "img\\mouse-empty-ctrl.png"},
    {"C2", {0, 0, 0, 0, 1, 0}, 6, "img\\mouse-empty-shift.png"},
    {"C3", {0, 0, 0, 0, 0, 1}, 7, "img\\mouse-empty-alt.png"},
    {"C4", {0, 0, 0, 1, 1, 0}, 8, "img\\mouse-empty-ctrl-shift.png"},
    {"C5", {0, 0, 0, 1, 0, 1}, 9, "img\\mouse-empty-ctrl-alt.png"},
    {"C6", {0, 0, 0, 0, 1, 1}, 10, "img\\mouse-empty-shift-alt.png"},
    {"C7", {0, 0, 0, 1, 1, 1}, 11, "img\\mouse-empty-ctrl-shift-alt.png"},
    {"C8", {1, 0, 0, 1, 0, 0}, 12, "img\\mouse-left-ctrl.png"},
    {"C9", {1, 0, 0, 0, 1, 0}, 13, "img\\mouse-left-shift.png"},
    {"C10", {1, 0, 0, 0, 0, 1}, 14, "img\\mouse-left-alt.png"},
    {"C11", {1, 0, 0, 1, 1, 0}, 15, "img\\mouse-left-ctrl-shift.png"},
    {"C12", {1, 0, 0, 1, 0, 1}, 16, "img\\mouse-left-ctrl-alt.png"},
    {"C13", {1, 0, 0, 0, 1, 1}, 17, "img\\mouse-left-shift-alt.png"},
    {"C14", {1, 0, 0, 1, 1, 1}, 18, "img\\mouse-left-ctrl-shift-alt.png"},
    {"C15", {0, 1, 0, 1, 0, 0}, 19, "img\\mouse-middle-ctrl.png"},
    {"C16", {0, 1, 0, 0, 1, 0}, 20, "img\\mouse-middle-shift.png"},
    {"C17", {0, 1, 0, 0, 0, 1}, 21, "img\\mouse-middle-alt.png"},
    {"C18", {0, 1, 0, 1, 1, 0}, 22, "img\\mouse-middle-ctrl-shift.png"},
    {"C19", {0, 1, 0, 1, 0, 1}, 23, "img\\mouse-middle-ctrl-alt.png"},
    {"C20", {0, 1, 0, 0, 1, 1}, 24, "img\\mouse-middle-shift-alt.png"},
    {"C21", {0, 1, 0, 1, 1, 1}, 25, "img\\mouse-middle-ctrl-shift-alt.png"},
    {"C22", {0, 0, 1, 1, 0, 0}, 26, "img\\mouse-right-ctrl.png"},
    {"C23", {0, 0, 1, 0, 1, 0}, 27, "img\\mouse-right-shift.png"},
    {"C24", {0, 0, 1, 0, 0, 1}, 28, "img\\mouse-right-alt.png"},
    {"C25", {0, 0, 1, 1, 1, 0}, 29, "img\\mouse-right-ctrl-shift.png"},
    {"C26", {0, 0, 1, 1, 0, 1}, 30, "img\\mouse-right-ctrl-alt.png"},
    {"C27", {0, 0, 1, 0, 1, 1}, 31, "img\\mouse-right-shift-alt.png"},
    {"C28", {0, 0, 1, 1, 1, 1}, 32, "img\\mouse-right-ctrl-shift-alt.png"},
    {"C29", {1, 0, 1, 0, 0, 0}, 33, "img\\mouse-empty-left-right.png"},
    {"C30", {1, 1, 0, 0, 0, 0}, 34, "img\\mouse-empty-left-middle.png"},
    {"C31", {0, 1, 1, 0, 0, 0}, 35, "img\\mouse-empty-middle-right.png"},
    {"C32", {1, 1, 1, 0, 0, 0}, 36, "img\\mouse-empty-left-middle-right.png"},
}};

// The picture file of image n (1..36).
constexpr std::string_view StateImageFile(int image) {
    for (const auto& row : kStateRows)
        if (row.image == image) return row.file;
    return {};
}

// The inputs that image n (1..36) shows as held: the row's lit conditions.
constexpr HeldInputs StateImageInputs(int image) {
    HeldInputs s{};
    for (const auto& row : kStateRows)
        if (row.image == image)
            for (std::size_t i = 0; i < kInputCount; ++i) s.down[i] = row.condition[i] == 1;
    return s;
}

}  // namespace vp
