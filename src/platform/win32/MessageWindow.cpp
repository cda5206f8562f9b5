#include "platform/win32/MessageWindow.h"

#include <utility>

namespace vp {

namespace {

constexpr const char* kClassName = "VeltraneProMessages";

}  // namespace

MessageWindow::MessageWindow(Handler handler, Kind kind) : handler_(std::move(handler)) {
    HINSTANCE instance = ::GetModuleHandleA(nullptr);
    WNDCLASSEXA existing{};
    existing.cbSize = sizeof existing;
    if (!::GetClassInfoExA(instance, kClassName, &existing)) {
        WNDCLASSEXA wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = &MessageWindow::Procedure;
        wc.hInstance = instance;
        wc.lpszClassName = kClassName;
        ::RegisterClassExA(&wc);
    }
    if (kind == Kind::kMessageOnly)
        ::CreateWindowExA(0, kClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance, this);
    else
        ::CreateWindowExA(WS_EX_TOOLWINDOW, kClassName, "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                          instance, this);
}

MessageWindow::~MessageWindow() {
    if (hwnd_) ::DestroyWindow(hwnd_);
}

LRESULT CALLBACK MessageWindow::Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* self =
            static_cast<MessageWindow*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
        self->hwnd_ = hwnd;
        ::SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<MessageWindow*>(::GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    if (self && message == WM_NCDESTROY) {
        ::SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
        self->hwnd_ = nullptr;
    } else if (self && self->handler_) {
        LRESULT result = 0;
        if (self->handler_(message, wParam, lParam, result)) return result;
    }
    return ::DefWindowProcA(hwnd, message, wParam, lParam);
}

}  // namespace vp
