#include "ShellUrlOpener.h"

#include <shellapi.h>

namespace vp::ui {

void ShellUrlOpener::Open(const std::string& address) {
    ::ShellExecuteA(owner_, "open", address.c_str(), "", "", SW_SHOWDEFAULT);
}

}  // namespace vp::ui
