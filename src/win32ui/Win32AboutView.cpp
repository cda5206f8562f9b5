#include "Win32AboutView.h"

#include "FormBitmap.h"
#include "GdiFont.h"

namespace vp::win32ui {

namespace {

constexpr DWORD kStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU;
constexpr DWORD kExStyle = WS_EX_DLGMODALFRAME | WS_EX_TOPMOST;

void DrawLabel(HDC dc, const Label& label, int x, int y, HFONT font) {
    HGDIOBJ old = ::SelectObject(dc, font);
    RECT r{x + label.Left, y + label.Top, x + label.Left, y + label.Top};
    ::DrawTextA(dc, label.Caption.c_str(), static_cast<int>(label.Caption.size()), &r,
                DT_CALCRECT | DT_NOPREFIX);
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, ColorRefOf(label.Font.Color));
    ::DrawTextA(dc, label.Caption.c_str(), static_cast<int>(label.Caption.size()), &r, DT_NOPREFIX);
    ::SelectObject(dc, old);
}

}  // namespace

Win32AboutView::Win32AboutView(Application& app) : app_(app), form_(app.About()) {
    RECT r{0, 0, form_.Width, form_.Height};
    ::AdjustWindowRectEx(&r, kStyle, FALSE, kExStyle);
    Create("VeltraneProAbout", 0, kExStyle, kStyle, form_.Caption.c_str(), CW_USEDEFAULT,
           CW_USEDEFAULT, r.right - r.left, r.bottom - r.top);
}

void Win32AboutView::Sync() {
    if (form_.Visible == visible_) return;
    visible_ = form_.Visible;
    if (visible_ && !shownBefore_) {
        shownBefore_ = true;
        RECT r;
        ::GetWindowRect(Handle(), &r);
        ::SetWindowPos(Handle(), nullptr,
                       (::GetSystemMetrics(SM_CXSCREEN) - (r.right - r.left)) / 2,
                       (::GetSystemMetrics(SM_CYSCREEN) - (r.bottom - r.top)) / 2, 0, 0,
                       SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    ::ShowWindow(Handle(), visible_ ? SW_SHOW : SW_HIDE);
}

void Win32AboutView::Paint(HDC dc) {
    GdiFont title(form_.titleLabel.Font, DEFAULT_QUALITY);
    DrawLabel(dc, form_.titleLabel, 0, 0, title.Handle());
    const Panel& panel = form_.creditsPanel;
    if (panel.Visible) {
        RECT bevel{panel.Left, panel.Top, panel.Left + panel.Width, panel.Top + panel.Height};
        ::DrawEdge(dc, &bevel, BDR_RAISEDINNER, BF_RECT);
        DrawLabel(dc, form_.creditsLabel, panel.Left, panel.Top, DialogFont());
    }
}

LRESULT Win32AboutView::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = ::BeginPaint(Handle(), &ps);
            Paint(dc);
            ::EndPaint(Handle(), &ps);
            return 0;
        }
        case WM_CLOSE:
            // Hidden, not destroyed: About shows the same window again.
            app_.Dispatch([this] { form_.Close(); });
            return 0;
        default:
            return NativeWindow::HandleMessage(message, wParam, lParam);
    }
}

}  // namespace vp::win32ui
