#include "ShellUrlOpener.h"

#include <shellapi.h>

namespace vp::win32ui {

void ShellUrlOpener::Open(const std::string& address) {
    ::ShellExecuteA(owner_, "open", address.c_str(), "", "", SW_SHOWDEFAULT);
}

}  // namespace vp::win32ui
