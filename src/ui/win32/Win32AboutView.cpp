#include "Win32AboutView.h"

#include "toolkit/win32/Dpi.h"
#include "toolkit/win32/GdiColor.h"
#include "toolkit/win32/GdiFont.h"

namespace vp::ui {

namespace {

// The frame the presenter asks for, as window styles.
DWORD StyleOf(const ShownWindow& window) {
    switch (window.frame) {
        case BorderStyle::kDialog:
            return WS_POPUP | WS_CAPTION | WS_SYSMENU;
        case BorderStyle::kSizeable:
            return WS_OVERLAPPEDWINDOW;
        case BorderStyle::kNone:
            return WS_POPUP;
    }
    return WS_POPUP;
}

// The frame's extended styles and the stacking the presenter asks for.
DWORD ExStyleOf(const ShownWindow& window) {
    const DWORD frame = window.frame == BorderStyle::kDialog ? WS_EX_DLGMODALFRAME : 0;
    return frame | (window.stayOnTop ? WS_EX_TOPMOST : 0);
}

// Draws a label's text with its top left corner at a point of the window.
void DrawLabel(HDC dc, const Label& label, const ClientRect& at, HFONT font) {
    HGDIOBJ old = ::SelectObject(dc, font);
    RECT r{at.left, at.top, at.left, at.top};
    ::DrawTextA(dc, label.Caption.c_str(), static_cast<int>(label.Caption.size()), &r,
                DT_CALCRECT | DT_NOPREFIX);
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, ColorRefOf(label.Font.Color));
    ::DrawTextA(dc, label.Caption.c_str(), static_cast<int>(label.Caption.size()), &r, DT_NOPREFIX);
    ::SelectObject(dc, old);
}

DialogScale ScaleOf(UINT dpi) {
    return {static_cast<int>(dpi), static_cast<int>(kDesignDpi)};
}

}  // namespace

Win32AboutView::Win32AboutView(Application& app) : presenter_(app) {
    const ShownWindow window = presenter_.Window();
    Create("VeltraneProAbout", 0, ExStyleOf(window), StyleOf(window), window.title.c_str(),
           CW_USEDEFAULT, CW_USEDEFAULT, window.clientWidth, window.clientHeight);
    Resize();
}

void Win32AboutView::Resize() {
    const UINT dpi = DpiOf(Handle());
    const ShownWindow window = presenter_.Window(ScaleOf(dpi));
    RECT r{0, 0, window.clientWidth, window.clientHeight};
    AdjustWindowRectForDpi(r, StyleOf(window), ExStyleOf(window), dpi);
    ::SetWindowPos(Handle(), nullptr, 0, 0, r.right - r.left, r.bottom - r.top,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32AboutView::Sync() {
    const DialogShowing::Step step = presenter_.SyncShowing();
    if (step == DialogShowing::Step::kShowCentred) CentreOnScreen();
    if (step == DialogShowing::Step::kHide)
        ::ShowWindow(Handle(), SW_HIDE);
    else if (step != DialogShowing::Step::kNothing)
        ::ShowWindow(Handle(), SW_SHOW);
}

void Win32AboutView::Paint(HDC dc) {
    const UINT dpi = DpiOf(Handle());
    const AboutWindow& form = presenter_.Form();
    const AboutPresenter::Layout layout = presenter_.LayOut(ScaleOf(dpi));
    GdiFont title(form.titleLabel.Font, DEFAULT_QUALITY, dpi);
    DrawLabel(dc, form.titleLabel, layout.title, title.Handle());
    if (layout.panelVisible) {
        const ClientRect& p = layout.panel;
        RECT bevel{p.left, p.top, p.left + p.width, p.top + p.height};
        ::DrawEdge(dc, &bevel, BDR_RAISEDINNER, BF_RECT);
        // The dialogs' font: the system's message font.
        DrawLabel(dc, form.creditsLabel, layout.credits, DialogFont(dpi));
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
            presenter_.Closed();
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

}  // namespace vp::ui
