#include "ErrorReport.h"

namespace vp {

std::string ErrorBoxText(const std::string& message, const std::string& lineEnding) {
    std::string text = message;
    if (text.empty() || text.back() != '.') text += '.';
    text += lineEnding + lineEnding;
    text += "Press OK to ignore and risk data corruption.";
    text += lineEnding;
    text += "Press Cancel to kill the program.";
    return text;
}

}  // namespace vp
