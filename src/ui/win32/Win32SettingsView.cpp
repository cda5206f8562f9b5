#include "Win32SettingsView.h"

#include <optional>

#include "toolkit/win32/Dpi.h"

namespace vp::ui {

namespace {

using Shown = ShownControl;
using Kind = Shown::Kind;
using ScrollRequest = SettingsPresenter::ScrollRequest;

constexpr int kFirstId = 100;
constexpr DWORD kFrame = WS_OVERLAPPEDWINDOW;

std::string TextOf(HWND hwnd) {
    std::string s(static_cast<std::size_t>(::GetWindowTextLengthA(hwnd)) + 1, '\0');
    s.resize(
        static_cast<std::size_t>(::GetWindowTextA(hwnd, s.data(), static_cast<int>(s.size()))));
    return s;
}

}  // namespace

Win32SettingsView::Win32SettingsView(Application& app) : presenter_(app, *this) {
    const SettingsPresenter::ShownWindow& window = presenter_.Window();
    Create("VeltraneProSettings", 0, window.stayOnTop ? WS_EX_TOPMOST : 0, kFrame,
           window.title.c_str(), CW_USEDEFAULT, CW_USEDEFAULT, 100, 100);
    Build();
    UseDpi(DpiOf(Handle()));
    Apply(presenter_.Update());
}

void Win32SettingsView::UseDpi(UINT dpi) {
    dpi_ = dpi;
    for (HWND control : controls_)
        if (control) ::SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(Font()), TRUE);
    presenter_.SetScale({static_cast<int>(dpi), static_cast<int>(kDesignDpi)});
}

HFONT Win32SettingsView::Font() const {
    return DialogFont(dpi_);
}

TextExtent Win32SettingsView::Measure(const std::string& text) const {
    HDC dc = ::GetDC(Handle());
    HGDIOBJ old = ::SelectObject(dc, Font());
    RECT r{0, 0, 0, 0};
    ::DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &r, DT_CALCRECT | DT_NOPREFIX);
    ::SelectObject(dc, old);
    ::ReleaseDC(Handle(), dc);
    return {static_cast<int>(r.right), static_cast<int>(r.bottom)};
}

void Win32SettingsView::Build() {
    HINSTANCE instance = ::GetModuleHandleA(nullptr);
    for (const Shown& s : presenter_.Controls()) {
        const char* cls = "BUTTON";
        DWORD style = WS_CHILD;
        DWORD ex = 0;
        switch (s.kind) {
            case Kind::kGroup:
                style |= BS_GROUPBOX;
                break;
            case Kind::kPanel:
                cls = nullptr;
                break;
            case Kind::kLabel:
                cls = "STATIC", style |= SS_LEFT | SS_NOPREFIX;
                break;
            case Kind::kEdit:
                cls = "EDIT", style |= WS_TABSTOP | ES_AUTOHSCROLL, ex = WS_EX_CLIENTEDGE;
                break;
            case Kind::kBar:
                cls = "SCROLLBAR", style |= WS_TABSTOP | SBS_HORZ;
                break;
            case Kind::kButton:
                style |= WS_TABSTOP | BS_PUSHBUTTON;
                break;
            case Kind::kCheck:
                // Not an automatic box: the model decides the state, the view only shows it.
                style |= WS_TABSTOP | BS_CHECKBOX;
                break;
        }
        HWND hwnd = nullptr;
        if (cls) {
            const auto id = static_cast<std::intptr_t>(kFirstId + controls_.size());
            hwnd = ::CreateWindowExA(ex, cls, "", style, 0, 0, 0, 0, Handle(),
                                     reinterpret_cast<HMENU>(id), instance, nullptr);
        }
        controls_.push_back(hwnd);
    }
    // A group box paints only its frame and caption: it lies under the controls it holds, and the
    // window (without WS_CLIPCHILDREN) erases its inside.
    for (std::size_t i = 0; i < controls_.size(); ++i)
        if (presenter_.Controls()[i].kind == Kind::kGroup)
            ::SetWindowPos(controls_[i], HWND_BOTTOM, 0, 0, 0, 0,
                           SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void Win32SettingsView::Sync() {
    Apply(presenter_.Update());
    switch (presenter_.SyncShowing()) {
        case DialogShowing::Step::kShowCentred:
            CentreOnScreen();
            ::ShowWindow(Handle(), SW_SHOW);
            break;
        case DialogShowing::Step::kShow:
            ::ShowWindow(Handle(), SW_SHOW);
            break;
        case DialogShowing::Step::kHide:
            ::ShowWindow(Handle(), SW_HIDE);
            break;
        case DialogShowing::Step::kNothing:
            break;
    }
}

void Win32SettingsView::Apply(const SettingsPresenter::Changes& changes) {
    syncing_ = true;
    const SettingsPresenter::ShownWindow& window = presenter_.Window();
    if (changes.window & SettingsPresenter::kTitle)
        ::SetWindowTextA(Handle(), window.title.c_str());
    if (changes.window & SettingsPresenter::kClientSize) {
        RECT r{0, 0, window.clientWidth, window.clientHeight};
        AdjustWindowRectForDpi(r, kFrame, window.stayOnTop ? WS_EX_TOPMOST : 0, dpi_);
        ::SetWindowPos(Handle(), nullptr, 0, 0, r.right - r.left, r.bottom - r.top,
                       SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    if (changes.window & SettingsPresenter::kStayOnTop)
        ::SetWindowPos(Handle(), window.stayOnTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                       SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    bool repaint = false;
    for (const SettingsPresenter::ControlChange& c : changes.controls)
        repaint |= ApplyToControl(c.index, c.fields);
    if (repaint) ::InvalidateRect(Handle(), nullptr, TRUE);
    syncing_ = false;
}

bool Win32SettingsView::ApplyToControl(std::size_t index, Shown::Fields fields) {
    const Shown& s = presenter_.Controls()[index];
    HWND hwnd = controls_[index];
    if (!hwnd) return (fields & (Shown::kPlace | Shown::kVisible)) != 0;
    if (fields & Shown::kText) ::SetWindowTextA(hwnd, s.text.c_str());
    if (fields & Shown::kRange) {
        SCROLLINFO info{
            sizeof info, SIF_RANGE | SIF_PAGE, s.min, s.max, static_cast<UINT>(s.pageSize), 0, 0};
        ::SetScrollInfo(hwnd, SB_CTL, &info, FALSE);
    }
    if (fields & Shown::kPosition) ::SetScrollPos(hwnd, SB_CTL, s.position, TRUE);
    if (fields & Shown::kChecked)
        ::SendMessageA(hwnd, BM_SETCHECK, s.checked ? BST_CHECKED : BST_UNCHECKED, 0);
    if (fields & Shown::kPlace)
        ::MoveWindow(hwnd, s.place.left, s.place.top, s.place.width, s.place.height, TRUE);
    if (fields & Shown::kVisible) ::ShowWindow(hwnd, s.visible ? SW_SHOWNA : SW_HIDE);
    if (fields & Shown::kEnabled) ::EnableWindow(hwnd, s.enabled ? TRUE : FALSE);
    return false;
}

void Win32SettingsView::OnCommand(int id, int code) {
    // What the dialog keys (Enter, Esc) become in IsDialogMessage, sent to a window that has no
    // buttons of these numbers.
    if (id == IDOK || id == IDCANCEL) {
        std::optional<std::size_t> focus;
        for (std::size_t i = 0; i < controls_.size(); ++i)
            if (controls_[i] && controls_[i] == ::GetFocus()) focus = i;
        presenter_.KeyPressed(
            id == IDOK ? SettingsPresenter::Key::kEnter : SettingsPresenter::Key::kEscape, focus,
            [this](std::size_t edit) { return TextOf(controls_[edit]); });
        return;
    }
    const int i = id - kFirstId;
    if (syncing_ || i < 0 || i >= static_cast<int>(controls_.size())) return;
    const auto index = static_cast<std::size_t>(i);
    const Kind kind = presenter_.Controls()[index].kind;
    if (kind == Kind::kEdit && code == EN_CHANGE)
        presenter_.Edited(index, TextOf(controls_[index]));
    else if (kind == Kind::kButton && code == BN_CLICKED)
        presenter_.Clicked(index, [this](std::size_t edit) { return TextOf(controls_[edit]); });
    else if (kind == Kind::kCheck && code == BN_CLICKED)
        presenter_.Toggled(index);
}

void Win32SettingsView::OnScroll(HWND hwnd, int request) {
    for (std::size_t i = 0; i < controls_.size(); ++i) {
        if (controls_[i] != hwnd || presenter_.Controls()[i].kind != Kind::kBar) continue;
        SCROLLINFO info{sizeof info, SIF_ALL, 0, 0, 0, 0, 0};
        ::GetScrollInfo(hwnd, SB_CTL, &info);
        switch (request) {
            case SB_LINELEFT:
                return presenter_.Scrolled(i, ScrollRequest::kLineLess);
            case SB_LINERIGHT:
                return presenter_.Scrolled(i, ScrollRequest::kLineMore);
            case SB_PAGELEFT:
                return presenter_.Scrolled(i, ScrollRequest::kPageLess);
            case SB_PAGERIGHT:
                return presenter_.Scrolled(i, ScrollRequest::kPageMore);
            case SB_LEFT:
                return presenter_.Scrolled(i, ScrollRequest::kToMin);
            case SB_RIGHT:
                return presenter_.Scrolled(i, ScrollRequest::kToMax);
            case SB_THUMBTRACK:
            case SB_THUMBPOSITION:
                return presenter_.Scrolled(i, ScrollRequest::kTrack, info.nTrackPos);
            default:
                return;
        }
    }
}

bool Win32SettingsView::PreTranslate(MSG& msg) {
    return ::IsWindowVisible(Handle()) && ::IsDialogMessageA(Handle(), &msg);
}

LRESULT Win32SettingsView::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_COMMAND:
            OnCommand(LOWORD(wParam), HIWORD(wParam));
            return 0;
        case WM_HSCROLL:
            if (lParam) OnScroll(reinterpret_cast<HWND>(lParam), LOWORD(wParam));
            return 0;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = ::BeginPaint(Handle(), &ps);
            // The panel has no window of its own: its raised bevel is drawn here, under its
            // controls.
            for (std::size_t i = 0; i < controls_.size(); ++i) {
                const Shown& s = presenter_.Controls()[i];
                if (controls_[i] || !s.visible) continue;
                RECT bevel{s.place.left, s.place.top, s.place.left + s.place.width,
                           s.place.top + s.place.height};
                ::DrawEdge(dc, &bevel, BDR_RAISEDINNER, BF_RECT);
            }
            ::EndPaint(Handle(), &ps);
            return 0;
        }
        case WM_ACTIVATE:
            // As a dialog does: the focus leaves with the control that had it and comes back to
            // it, or to the first control, so that the keys work at once.
            if (LOWORD(wParam) == WA_INACTIVE) {
                if (::IsChild(Handle(), ::GetFocus())) focus_ = ::GetFocus();
            } else if (!HIWORD(wParam)) {
                if (!focus_ || !::IsChild(Handle(), focus_))
                    focus_ = ::GetNextDlgTabItem(Handle(), nullptr, FALSE);
                if (focus_) ::SetFocus(focus_);
            }
            return 0;
        case WM_DPICHANGED: {
            // Moved to a monitor of another DPI: the system suggests a place, the size is ours.
            const RECT* suggested = reinterpret_cast<const RECT*>(lParam);
            UseDpi(HIWORD(wParam));
            ::SetWindowPos(Handle(), nullptr, suggested->left, suggested->top, 0, 0,
                           SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            Apply(presenter_.Update());
            ::InvalidateRect(Handle(), nullptr, TRUE);
            return 0;
        }
        case WM_CLOSE:
            // Hidden, not destroyed: the controls keep their values for the next time.
            presenter_.Closed();
            return 0;
        default:
            return NativeWindow::HandleMessage(message, wParam, lParam);
    }
}

}  // namespace vp::ui
