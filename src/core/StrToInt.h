#pragma once

#include <cstdint>
#include <string>

namespace vp {

// An optional minus sign and decimal digits, nothing else, within the signed 32-bit range.
// Raises std::runtime_error naming the text otherwise.
std::int32_t StrToInt(const std::string& text);

}  // namespace vp
