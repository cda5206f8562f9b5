#include "StrToInt.h"

#include <limits>
#include <stdexcept>

namespace vp {

std::int32_t StrToInt(const std::string& text) {
    const auto fail = [&text] {
        return std::runtime_error("\"" + text + "\" is an invalid integer");
    };

    const bool negative = !text.empty() && text.front() == '-';
    const std::size_t first = negative ? 1 : 0;
    if (first == text.size()) throw fail();

    // Accumulated in 64 bits, so that the 32-bit minimum can be reached through its magnitude.
    const std::int64_t limit =
        negative ? -static_cast<std::int64_t>(std::numeric_limits<std::int32_t>::min())
                 : std::numeric_limits<std::int32_t>::max();
    std::int64_t magnitude = 0;
    for (std::size_t i = first; i < text.size(); ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') throw fail();
        magnitude = magnitude * 10 + (c - '0');
        if (magnitude > limit) throw fail();
    }
    return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

}  // namespace vp
