#include "Win32ErrorBox.h"

#include <windows.h>

namespace vp::win32ui {

bool Win32ErrorBox::Show(const std::string& title, const std::string& text) {
    return ::MessageBoxA(nullptr, text.c_str(), title.c_str(),
                         MB_OKCANCEL | MB_ICONERROR | MB_TOPMOST) == IDOK;
}

}  // namespace vp::win32ui
