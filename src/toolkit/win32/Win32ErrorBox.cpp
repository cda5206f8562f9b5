#include "Win32ErrorBox.h"

namespace vp::ui {

HWND Win32ErrorBox::Owner() const {
    if (HWND active = ::GetActiveWindow(); active && ::IsWindowVisible(active)) return active;
    for (HWND window : owners_)
        if (::IsWindowVisible(window)) return window;
    return nullptr;
}

bool Win32ErrorBox::Show(const std::string& title, const std::string& text) {
    // Topmost as well: above the overlay and the other windows that stay on top.
    return ::MessageBoxA(Owner(), text.c_str(), title.c_str(),
                         MB_OKCANCEL | MB_ICONERROR | MB_TOPMOST | MB_SETFOREGROUND) == IDOK;
}

}  // namespace vp::ui
