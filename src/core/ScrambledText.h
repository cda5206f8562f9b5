#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

namespace vp {

// A text kept out of plain sight in the binary: each character is a pair of a three-digit code and
// a signed offset, the character being their sum.
struct ScrambledChar {
    short code;    // 100..999
    short offset;  // character - code
};

template <std::size_t N>
consteval std::array<ScrambledChar, N - 1> Scramble(const char (&text)[N]) {
    std::array<ScrambledChar, N - 1> out{};
    unsigned seed = 2166136261u;
    for (std::size_t i = 0; i + 1 < N; ++i) {
        seed = seed * 1103515245u + 12345u + static_cast<unsigned char>(text[i]);
        const short code = static_cast<short>(100 + (seed >> 8) % 900);
        out[i] = {code, static_cast<short>(static_cast<unsigned char>(text[i]) - code)};
    }
    return out;
}

template <std::size_t N>
std::vector<ScrambledChar> ToVector(const std::array<ScrambledChar, N>& pairs) {
    return {pairs.begin(), pairs.end()};
}

template <typename Pairs>
std::string Unscramble(const Pairs& pairs) {
    std::string text;
    text.reserve(pairs.size());
    for (const ScrambledChar& p : pairs) text += static_cast<char>(p.code + p.offset);
    return text;
}

}  // namespace vp
