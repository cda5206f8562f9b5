#pragma once

namespace vp {

// The dialogs are designed in pixels at the design scale; a window shown at another pixel density
// takes every designed length times numerator / denominator (Windows: the monitor's DPI / 96),
// rounded to the nearest pixel, halves away from zero.
struct DialogScale {
    int numerator = 1;
    int denominator = 1;

    int operator()(int designed) const {
        const long long product = static_cast<long long>(designed) * numerator;
        const long long half = denominator / 2;
        return static_cast<int>(product >= 0 ? (product + half) / denominator
                                             : (product - half) / denominator);
    }
    friend bool operator==(const DialogScale&, const DialogScale&) = default;
};

}  // namespace vp
