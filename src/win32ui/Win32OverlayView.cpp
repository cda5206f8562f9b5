#include "Win32OverlayView.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>

#include "core/ClickThrough.h"

namespace vp::win32ui {

namespace {

ShiftState ShiftOf(WPARAM keys) {
    ShiftState s;
    s.left = keys & MK_LBUTTON;
    s.right = keys & MK_RBUTTON;
    s.middle = keys & MK_MBUTTON;
    s.ctrl = keys & MK_CONTROL;
    s.shift = keys & MK_SHIFT;
    s.alt = ::GetKeyState(VK_MENU) < 0;  // mouse messages do not carry Alt
    return s;
}

OverlayPressRouter::Buttons ButtonsOf(WPARAM keys) {
    return OverlayPressRouter::ButtonsOf(keys & MK_LBUTTON, keys & MK_MBUTTON, keys & MK_RBUTTON);
}

// A window larger than the whole desktop shows nothing more and only costs memory.
int Side(int v, int desktop) {
    return std::clamp(v, 1, std::max(desktop, 1));
}

}  // namespace

Win32OverlayView::Win32OverlayView(Application& app, IOverlayWindowSystem& system)
    : app_(app), form_(app.Overlay()), system_(system), router_(form_) {
    const bool onTop = form_.Style == FormStyle::kStayOnTop;
    Create("VeltraneProOverlay", CS_DBLCLKS,
           WS_EX_LAYERED | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE | (onTop ? WS_EX_TOPMOST : 0),
           WS_POPUP, form_.Caption.c_str(), form_.Left, form_.Top, std::max(form_.Width, 1),
           std::max(form_.Height, 1));
    applied_.onTop = onTop;

    tooltip_ = ::CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr,
                                 WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT,
                                 CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, Handle(), nullptr,
                                 ::GetModuleHandleA(nullptr), nullptr);
    if (tooltip_) {
        // A maximum width lets the hint's line break through.
        ::SendMessageA(tooltip_, TTM_SETMAXTIPWIDTH, 0, 600);
        TTTOOLINFOA tool{};
        tool.cbSize = sizeof tool;
        tool.uFlags = TTF_SUBCLASS;
        tool.hwnd = Handle();
        tool.uId = 1;
        tool.lpszText = const_cast<char*>("");
        ::SendMessageA(tooltip_, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
        ::SendMessageA(tooltip_, TTM_ACTIVATE, FALSE, 0);
    }
}

Win32OverlayView::~Win32OverlayView() {
    if (tooltip_) ::DestroyWindow(tooltip_);
}

void Win32OverlayView::Sync() {
    HWND hwnd = Handle();
    bool changed = false;
    const int w = Side(form_.Width, ::GetSystemMetrics(SM_CXVIRTUALSCREEN));
    const int h = Side(form_.Height, ::GetSystemMetrics(SM_CYVIRTUALSCREEN));
    if (w != applied_.width || h != applied_.height || form_.Left != applied_.left ||
        form_.Top != applied_.top) {
        applied_.width = w;
        applied_.height = h;
        applied_.left = form_.Left;
        applied_.top = form_.Top;
        ::SetWindowPos(hwnd, nullptr, form_.Left, form_.Top, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
        changed = true;
    }
    const int onTop = form_.Style == FormStyle::kStayOnTop;
    if (onTop != applied_.onTop) {
        applied_.onTop = onTop;
        ::SetWindowPos(hwnd, onTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                       SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    const long long key = form_.ColorKey ? static_cast<long long>(*form_.ColorKey) : -1;
    const bool drawn = bitmap_.Render(form_, w, h);
    if (drawn) {
        ::InvalidateRect(hwnd, nullptr, FALSE);
        // A press's shortest time on screen is counted from when it is there: painted now rather
        // than when the WM_PAINT comes round.
        if (form_.PressShownTimeDue()) ::UpdateWindow(hwnd);
        changed = true;
    }
    if (form_.ColorKey && (drawn || key != applied_.colorKey))
        system_.CutOutColor(Window(), bitmap_.Bits(), bitmap_.Width(), bitmap_.Height(),
                            bitmap_.Width(), *form_.ColorKey);
    const int alpha = form_.AlphaBlend ? form_.AlphaBlendValue : 255;
    if (alpha != applied_.alpha || key != applied_.colorKey) {
        applied_.alpha = alpha;
        applied_.colorKey = key;
        // Key and opacity together: the opacity alone would bring the key-coloured pixels back.
        ::SetLayeredWindowAttributes(hwnd, form_.ColorKey ? ColorRefOf(*form_.ColorKey) : 0,
                                     static_cast<BYTE>(alpha),
                                     LWA_ALPHA | (form_.ColorKey ? LWA_COLORKEY : 0));
    }
    const int clicksThrough = LetsClicksThrough(form_);
    if (clicksThrough != applied_.clicksThrough) {
        applied_.clicksThrough = clicksThrough;
        system_.LetClicksThrough(Window(), clicksThrough);
    }
    if (form_.Visible != applied_.visible) {
        applied_.visible = form_.Visible;
        if (form_.Visible) system_.KeepOutOfTheWay(Window());
        ::ShowWindow(hwnd, form_.Visible ? SW_SHOWNOACTIVATE : SW_HIDE);
        changed = true;
    }
    if (changed) system_.Flush(Window());
    SyncHint();
    router_.Remember();
}

// The tool covers the idle picture; whether its hint shows is decided on every move.
void Win32OverlayView::SyncHint() {
    if (!tooltip_) return;
    const Image& idle = form_.IdleImage();
    const RECT r{idle.Left, idle.Top, idle.Left + idle.Width, idle.Top + idle.Height};
    if (::EqualRect(&r, &applied_.hintRect)) return;
    applied_.hintRect = r;
    TTTOOLINFOA tool{};
    tool.cbSize = sizeof tool;
    tool.hwnd = Handle();
    tool.uId = 1;
    tool.rect = r;
    ::SendMessageA(tooltip_, TTM_NEWTOOLRECTA, 0, reinterpret_cast<LPARAM>(&tool));
}

POINT Win32OverlayView::InIdleImage(LPARAM at) const {
    POINT p{GET_X_LPARAM(at), GET_Y_LPARAM(at)};
    ::ClientToScreen(Handle(), &p);
    return {p.x - form_.Left - form_.IdleImage().Left, p.y - form_.Top - form_.IdleImage().Top};
}

void Win32OverlayView::OnButtonDown(MouseButton button, WPARAM keys, LPARAM at, bool doubleClick) {
    const Control* target = router_.Press(GET_X_LPARAM(at), GET_Y_LPARAM(at), button,
                                          ButtonsOf(keys) & ~OverlayPressRouter::ButtonOf(button));
    if (router_.Captured() && ::GetCapture() != Handle()) ::SetCapture(Handle());
    if (!router_.IsIdleImage(target)) return;
    const POINT p = InIdleImage(at);
    const ShiftState shift = ShiftOf(keys);
    app_.Dispatch([&] { form_.OnIdleImagePress(button, shift, p.x, p.y); });
    if (doubleClick && button == MouseButton::kLeft)
        app_.Dispatch([&] { form_.OnIdleImageDoubleClick(); });
}

void Win32OverlayView::OnMouseMove(WPARAM keys, LPARAM at) {
    if (tooltip_) {
        const std::string hint = router_.HintAt(GET_X_LPARAM(at), GET_Y_LPARAM(at));
        if (!hint.empty() && hint != applied_.hintText) {
            applied_.hintText = hint;
            TTTOOLINFOA tool{};
            tool.cbSize = sizeof tool;
            tool.hwnd = Handle();
            tool.uId = 1;
            tool.lpszText = const_cast<char*>(applied_.hintText.c_str());
            ::SendMessageA(tooltip_, TTM_UPDATETIPTEXTA, 0, reinterpret_cast<LPARAM>(&tool));
        }
        const bool active = !hint.empty();
        if (active != applied_.hintActive) {
            applied_.hintActive = active;
            ::SendMessageA(tooltip_, TTM_ACTIVATE, active, 0);
        }
    }
    if (!router_.IsIdleImage(router_.Captured())) return;
    const POINT p = InIdleImage(at);
    const ShiftState shift = ShiftOf(keys);
    app_.Dispatch([&] { form_.OnIdleImageMove(shift, p.x, p.y); });
}

void Win32OverlayView::OnButtonUp(WPARAM keys) {
    router_.Release(ButtonsOf(keys));
    if (!router_.Captured() && ::GetCapture() == Handle()) ::ReleaseCapture();
}

LRESULT Win32OverlayView::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = ::BeginPaint(Handle(), &ps);
            if (bitmap_.Dc())
                ::BitBlt(dc, 0, 0, bitmap_.Width(), bitmap_.Height(), bitmap_.Dc(), 0, 0, SRCCOPY);
            ::EndPaint(Handle(), &ps);
            return 0;
        }
        case WM_ERASEBKGND:
            return 1;
        case WM_MOUSEACTIVATE:
            return MA_NOACTIVATE;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            OnButtonDown(MouseButton::kLeft, wParam, lParam, message == WM_LBUTTONDBLCLK);
            return 0;
        case WM_RBUTTONDOWN:
        case WM_RBUTTONDBLCLK:
            OnButtonDown(MouseButton::kRight, wParam, lParam, false);
            return 0;
        case WM_MBUTTONDOWN:
        case WM_MBUTTONDBLCLK:
            OnButtonDown(MouseButton::kMiddle, wParam, lParam, false);
            return 0;
        case WM_MOUSEMOVE:
            OnMouseMove(wParam, lParam);
            return 0;
        case WM_LBUTTONUP:
        case WM_RBUTTONUP:
        case WM_MBUTTONUP:
            OnButtonUp(wParam);
            return 0;
        case WM_CAPTURECHANGED:
            router_.Drop();
            return 0;
        case WM_CLOSE:
            // The main window: closing it (the system's close command) ends the program.
            app_.Dispatch([this] { app_.Terminate(); });
            return 0;
        default:
            return NativeWindow::HandleMessage(message, wParam, lParam);
    }
}

}  // namespace vp::win32ui
