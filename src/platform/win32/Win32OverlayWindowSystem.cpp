#include "platform/win32/Win32OverlayWindowSystem.h"

#include <windows.h>

namespace vp {

namespace {

HWND HwndOf(WindowHandle window) {
    return reinterpret_cast<HWND>(window.id);
}

}  // namespace

void Win32OverlayWindowSystem::KeepOutOfTheWay(WindowHandle window) {
    HWND hwnd = HwndOf(window);
    const LONG_PTR style = ::GetWindowLongPtrA(hwnd, GWL_EXSTYLE);
    const LONG_PTR wanted =
        (style | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE) & ~static_cast<LONG_PTR>(WS_EX_APPWINDOW);
    if (wanted == style) return;
    ::SetWindowLongPtrA(hwnd, GWL_EXSTYLE, wanted);
    // Style bits that shape the frame take effect only through a frame change.
    ::SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                   SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32OverlayWindowSystem::CutOutColor(WindowHandle window, const std::uint32_t*, int, int, int,
                                           ColorValue key) {
    HWND hwnd = HwndOf(window);
    const LONG_PTR style = ::GetWindowLongPtrA(hwnd, GWL_EXSTYLE);
    BYTE alpha = 255;
    DWORD flags = 0;
    if (style & WS_EX_LAYERED)
        ::GetLayeredWindowAttributes(hwnd, nullptr, &alpha, &flags);
    else
        ::SetWindowLongPtrA(hwnd, GWL_EXSTYLE, style | WS_EX_LAYERED);
    ::SetLayeredWindowAttributes(hwnd, static_cast<COLORREF>(key & 0xFFFFFFu), alpha,
                                 (flags & LWA_ALPHA) | LWA_COLORKEY);
}

void Win32OverlayWindowSystem::LetClicksThrough(WindowHandle window, bool through) {
    HWND hwnd = HwndOf(window);
    const LONG_PTR style = ::GetWindowLongPtrA(hwnd, GWL_EXSTYLE);
    const LONG_PTR wanted =
        through ? style | WS_EX_TRANSPARENT : style & ~static_cast<LONG_PTR>(WS_EX_TRANSPARENT);
    if (wanted != style) ::SetWindowLongPtrA(hwnd, GWL_EXSTYLE, wanted);
}

void Win32OverlayWindowSystem::Flush(WindowHandle window) {
    ::UpdateWindow(HwndOf(window));
    ::GdiFlush();
}

}  // namespace vp
