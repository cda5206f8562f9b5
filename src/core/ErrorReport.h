#pragma once

#include <string>

namespace vp {

// The text of the top-level error box: the message (with a full stop), a blank line, then what the
// two buttons do.
std::string ErrorBoxText(const std::string& message, const std::string& lineEnding);

}  // namespace vp
