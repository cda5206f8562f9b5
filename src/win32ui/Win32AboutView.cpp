#include "Win32AboutView.h"

#include "Dpi.h"
#include "GdiColor.h"
#include "GdiFont.h"
#include "core/ScreenRect.h"

namespace vp::win32ui {

namespace {

constexpr DWORD kStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU;
constexpr DWORD kExStyle = WS_EX_DLGMODALFRAME | WS_EX_TOPMOST;

// Draws a label at its designed place in a container at (x, y), all scaled to `dpi`.
void DrawLabel(HDC dc, const Label& label, int x, int y, HFONT font, UINT dpi) {
    HGDIOBJ old = ::SelectObject(dc, font);
    const int left = Scaled(x + label.Left, dpi), top = Scaled(y + label.Top, dpi);
    RECT r{left, top, left, top};
    ::DrawTextA(dc, label.Caption.c_str(), static_cast<int>(label.Caption.size()), &r,
                DT_CALCRECT | DT_NOPREFIX);
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, ColorRefOf(label.Font.Color));
    ::DrawTextA(dc, label.Caption.c_str(), static_cast<int>(label.Caption.size()), &r, DT_NOPREFIX);
    ::SelectObject(dc, old);
}

}  // namespace

Win32AboutView::Win32AboutView(Application& app) : app_(app), form_(app.About()) {
    Create("VeltraneProAbout", 0, kExStyle, kStyle, form_.Caption.c_str(), CW_USEDEFAULT,
           CW_USEDEFAULT, form_.Width, form_.Height);
    Resize();
}

void Win32AboutView::Resize() {
    const UINT dpi = DpiOf(Handle());
    RECT r{0, 0, Scaled(form_.Width, dpi), Scaled(form_.Height, dpi)};
    AdjustWindowRectForDpi(r, kStyle, kExStyle, dpi);
    ::SetWindowPos(Handle(), nullptr, 0, 0, r.right - r.left, r.bottom - r.top,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32AboutView::Sync() {
    if (form_.Visible == visible_) return;
    visible_ = form_.Visible;
    if (visible_ && !shownBefore_) {
        shownBefore_ = true;
        RECT r;
        ::GetWindowRect(Handle(), &r);
        const ScreenRect place =
            CentredIn({0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)},
                      r.right - r.left, r.bottom - r.top);
        ::SetWindowPos(Handle(), nullptr, place.left, place.top, 0, 0,
                       SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    ::ShowWindow(Handle(), visible_ ? SW_SHOW : SW_HIDE);
}

void Win32AboutView::Paint(HDC dc) {
    const UINT dpi = DpiOf(Handle());
    GdiFont title(form_.titleLabel.Font, DEFAULT_QUALITY, dpi);
    DrawLabel(dc, form_.titleLabel, 0, 0, title.Handle(), dpi);
    const Panel& panel = form_.creditsPanel;
    if (panel.Visible) {
        RECT bevel{Scaled(panel.Left, dpi), Scaled(panel.Top, dpi),
                   Scaled(panel.Left + panel.Width, dpi), Scaled(panel.Top + panel.Height, dpi)};
        ::DrawEdge(dc, &bevel, BDR_RAISEDINNER, BF_RECT);
        DrawLabel(dc, form_.creditsLabel, panel.Left, panel.Top, DialogFont(dpi), dpi);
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
        case WM_KEYDOWN:
            // Esc closes it, as it closes a dialog.
            if (wParam != VK_ESCAPE) break;
            [[fallthrough]];
        case WM_CLOSE:
            // Hidden, not destroyed: About shows the same window again.
            app_.Dispatch([this] { form_.Close(); });
            return 0;
        case WM_DPICHANGED: {
            const RECT* suggested = reinterpret_cast<const RECT*>(lParam);
            ::SetWindowPos(Handle(), nullptr, suggested->left, suggested->top, 0, 0,
                           SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            Resize();
            ::InvalidateRect(Handle(), nullptr, TRUE);
            return 0;
        }
        default:
            break;
    }
    return NativeWindow::HandleMessage(message, wParam, lParam);
}

}  // namespace vp::win32ui
