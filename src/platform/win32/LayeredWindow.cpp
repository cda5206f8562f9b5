#include "platform/win32/LayeredWindow.h"

namespace vp {

void SetLayeredColorKey(HWND window, std::uint32_t key, std::uint8_t alpha) {
    const LONG style = ::GetWindowLongA(window, GWL_EXSTYLE);
    ::SetWindowLongA(window, GWL_EXSTYLE, style | WS_EX_LAYERED);
    ::SetLayeredWindowAttributes(window, static_cast<COLORREF>(key), alpha, LWA_COLORKEY);
}

}  // namespace vp
