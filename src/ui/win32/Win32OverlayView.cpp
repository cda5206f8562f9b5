#include "Win32OverlayView.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>

#include "toolkit/win32/GdiColor.h"

namespace vp::ui {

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

}  // namespace

Win32OverlayView::Win32OverlayView(Application& app, IOverlayWindowSystem& system)
    : app_(app), form_(app.Overlay()), system_(system), presenter_(form_, text_, &PixelOf) {
    const bool onTop = form_.Style == FormStyle::kStayOnTop;
    Create("VeltraneProOverlay", CS_DBLCLKS,
           WS_EX_LAYERED | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE | (onTop ? WS_EX_TOPMOST : 0),
           WS_POPUP, form_.Caption.c_str(), form_.Left, form_.Top, std::max(form_.Width, 1),
           std::max(form_.Height, 1));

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
    OverlayScreen screen;
    screen.desktopWidth = ::GetSystemMetrics(SM_CXVIRTUALSCREEN);
    screen.desktopHeight = ::GetSystemMetrics(SM_CYVIRTUALSCREEN);
    const OverlayFrameChanges changes = presenter_.Next(screen);
    const OverlayFrame& frame = presenter_.Frame();

    if (changes.size || changes.place)
        ::SetWindowPos(hwnd, nullptr, frame.left, frame.top, frame.width, frame.height,
                       SWP_NOZORDER | SWP_NOACTIVATE);
    if (changes.onTop)
        ::SetWindowPos(hwnd, frame.onTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                       SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    if (changes.picture) {
        bitmap_.Show(presenter_.Picture());
        ::InvalidateRect(hwnd, nullptr, FALSE);
        // Painted now rather than when the WM_PAINT comes round.
        if (changes.pressShown) ::UpdateWindow(hwnd);
    }
    // Windows blends the opacity itself: the shape is the key colour cut out of the picture.
    if (changes.shape && frame.colorKey) {
        const ArgbImage& picture = presenter_.Picture();
        system_.CutOutColor(Window(), picture.Data(), picture.Width(), picture.Height(),
                            picture.Width(), *frame.colorKey);
    }
    if (changes.alpha || changes.colorKey)
        // Key and opacity together: the opacity alone would bring the key-coloured pixels back.
        ::SetLayeredWindowAttributes(hwnd, frame.colorKey ? ColorRefOf(*frame.colorKey) : 0,
                                     frame.alpha, LWA_ALPHA | (frame.colorKey ? LWA_COLORKEY : 0));
    if (changes.clicksThrough) system_.LetClicksThrough(Window(), frame.clicksThrough);
    if (changes.visible) {
        if (frame.visible) system_.KeepOutOfTheWay(Window());
        ::ShowWindow(hwnd, frame.visible ? SW_SHOWNOACTIVATE : SW_HIDE);
    }
    if (changes.Any()) system_.Flush(Window());
    SyncHint();
}

// The tool covers the idle picture; whether its hint shows is decided on every move.
void Win32OverlayView::SyncHint() {
    if (!tooltip_) return;
    const Image& idle = form_.IdleImage();
    const RECT r{idle.Left, idle.Top, idle.Left + idle.Width, idle.Top + idle.Height};
    if (::EqualRect(&r, &hint_.rect)) return;
    hint_.rect = r;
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
    const auto inImage = presenter_.InIdleImage(p.x, p.y, 1.0);
    return {inImage.x, inImage.y};
}

void Win32OverlayView::OnButtonDown(MouseButton button, WPARAM keys, LPARAM at, bool doubleClick) {
    const auto reach =
        presenter_.Press(GET_X_LPARAM(at), GET_Y_LPARAM(at), button,
                         ButtonsOf(keys) & ~OverlayPressRouter::ButtonOf(button), doubleClick);
    if (presenter_.HoldsPointer() && ::GetCapture() != Handle()) ::SetCapture(Handle());
    if (!reach.press) return;
    const POINT p = InIdleImage(at);
    const ShiftState shift = ShiftOf(keys);
    app_.Dispatch([&] { form_.OnIdleImagePress(button, shift, p.x, p.y); });
    if (reach.doubleClick) app_.Dispatch([&] { form_.OnIdleImageDoubleClick(); });
}

void Win32OverlayView::OnMouseMove(WPARAM keys, LPARAM at) {
    if (tooltip_) {
        const std::string hint = presenter_.HintAt(GET_X_LPARAM(at), GET_Y_LPARAM(at));
        if (!hint.empty() && hint != hint_.text) {
            hint_.text = hint;
            TTTOOLINFOA tool{};
            tool.cbSize = sizeof tool;
            tool.hwnd = Handle();
            tool.uId = 1;
            tool.lpszText = const_cast<char*>(hint_.text.c_str());
            ::SendMessageA(tooltip_, TTM_UPDATETIPTEXTA, 0, reinterpret_cast<LPARAM>(&tool));
        }
        const bool active = !hint.empty();
        if (active != hint_.active) {
            hint_.active = active;
            ::SendMessageA(tooltip_, TTM_ACTIVATE, active, 0);
        }
    }
    if (!presenter_.MovesReachIdleImage()) return;
    const POINT p = InIdleImage(at);
    const ShiftState shift = ShiftOf(keys);
    app_.Dispatch([&] { form_.OnIdleImageMove(shift, p.x, p.y); });
}

void Win32OverlayView::OnButtonUp(WPARAM keys) {
    presenter_.Release(ButtonsOf(keys));
    if (!presenter_.HoldsPointer() && ::GetCapture() == Handle()) ::ReleaseCapture();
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
            presenter_.Drop();
            return 0;
        case WM_CLOSE:
            // The main window: closing it (the system's close command) ends the program.
            app_.Dispatch([this] { app_.Terminate(); });
            return 0;
        default:
            return NativeWindow::HandleMessage(message, wParam, lParam);
    }
}

}  // namespace vp::ui
