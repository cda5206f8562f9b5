#include "Win32SettingsView.h"

#include "Dpi.h"
#include "core/ScreenRect.h"

namespace vp::win32ui {

namespace {

constexpr int kFirstId = 100;
constexpr DWORD kFrame = WS_OVERLAPPEDWINDOW;

std::string TextOf(HWND hwnd) {
    std::string s(static_cast<std::size_t>(::GetWindowTextLengthA(hwnd)) + 1, '\0');
    s.resize(
        static_cast<std::size_t>(::GetWindowTextA(hwnd, s.data(), static_cast<int>(s.size()))));
    return s;
}

const std::string* CaptionOf(const Control* c) {
    if (auto* m = dynamic_cast<const GroupBox*>(c)) return &m->Caption;
    if (auto* m = dynamic_cast<const Label*>(c)) return &m->Caption;
    if (auto* m = dynamic_cast<const Button*>(c)) return &m->Caption;
    if (auto* m = dynamic_cast<const CheckBox*>(c)) return &m->Caption;
    if (auto* m = dynamic_cast<const Edit*>(c)) return &m->Text;
    return nullptr;
}

}  // namespace

Win32SettingsView::Win32SettingsView(Application& app) : app_(app), form_(app.Settings()) {
    onTop_ = form_.Style == FormStyle::kStayOnTop;
    Create("VeltraneProSettings", 0, onTop_ ? WS_EX_TOPMOST : 0, kFrame, form_.Caption.c_str(),
           CW_USEDEFAULT, CW_USEDEFAULT, 100, 100);
    title_ = form_.Caption;
    Build();
    UseDpi(DpiOf(Handle()));
    SyncControls();
}

void Win32SettingsView::UseDpi(UINT dpi) {
    dpi_ = dpi;
    for (const Native& n : natives_)
        if (n.hwnd) ::SendMessageA(n.hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(Font()), TRUE);
    // The component library places a group box's controls in its client area: inside the frame
    // and below the caption, whose height follows the font.
    HDC dc = ::GetDC(Handle());
    HGDIOBJ old = ::SelectObject(dc, Font());
    TEXTMETRICA tm{};
    if (::GetTextMetricsA(dc, &tm)) groupCaptionHeight_ = tm.tmHeight;
    ::SelectObject(dc, old);
    ::ReleaseDC(Handle(), dc);
    // Everything is placed again at the next sync.
    width_ = height_ = -1;
    for (Native& n : natives_) n.geometry = RECT{};
}

HFONT Win32SettingsView::Font() const {
    return DialogFont(dpi_);
}

void Win32SettingsView::Build() {
    HINSTANCE instance = ::GetModuleHandleA(nullptr);
    for (const SettingsWindow::Placement& p : form_.Controls()) {
        Native n{p.control, Kind::label, nullptr, {}};
        const char* cls = nullptr;
        DWORD style = WS_CHILD;
        DWORD ex = 0;
        if (dynamic_cast<GroupBox*>(p.control)) {
            n.kind = Kind::group, cls = "BUTTON", style |= BS_GROUPBOX;
        } else if (dynamic_cast<Panel*>(p.control)) {
            n.kind = Kind::panel;
        } else if (dynamic_cast<Label*>(p.control)) {
            n.kind = Kind::label, cls = "STATIC", style |= SS_LEFT | SS_NOPREFIX;
        } else if (dynamic_cast<Edit*>(p.control)) {
            n.kind = Kind::edit, cls = "EDIT", style |= WS_TABSTOP | ES_AUTOHSCROLL,
            ex = WS_EX_CLIENTEDGE;
        } else if (dynamic_cast<ScrollBar*>(p.control)) {
            n.kind = Kind::bar, cls = "SCROLLBAR", style |= WS_TABSTOP | SBS_HORZ;
        } else if (dynamic_cast<Button*>(p.control)) {
            n.kind = Kind::button, cls = "BUTTON", style |= WS_TABSTOP | BS_PUSHBUTTON;
        } else if (dynamic_cast<CheckBox*>(p.control)) {
            // Not an automatic box: the model decides the state, the view only shows it.
            n.kind = Kind::check, cls = "BUTTON", style |= WS_TABSTOP | BS_CHECKBOX;
        } else {
            continue;
        }
        if (cls) {
            const auto id = static_cast<std::intptr_t>(kFirstId + natives_.size());
            n.hwnd = ::CreateWindowExA(ex, cls, "", style, 0, 0, 0, 0, Handle(),
                                       reinterpret_cast<HMENU>(id), instance, nullptr);
        }
        if (auto* bar = dynamic_cast<ScrollBar*>(p.control)) {
            SCROLLINFO info{sizeof info,
                            SIF_RANGE | SIF_PAGE | SIF_POS,
                            bar->Min(),
                            bar->Max(),
                            static_cast<UINT>(bar->PageSize),
                            bar->Position(),
                            0};
            ::SetScrollInfo(n.hwnd, SB_CTL, &info, FALSE);
            n.position = bar->Position();
        }
        n.visible = false;  // shown by the first sync
        natives_.push_back(std::move(n));
    }
    // A group box paints only its frame and caption: it lies under the controls it holds, and the
    // window (without WS_CLIPCHILDREN) erases its inside.
    for (const Native& n : natives_)
        if (n.kind == Kind::group)
            ::SetWindowPos(n.hwnd, HWND_BOTTOM, 0, 0, 0, 0,
                           SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

POINT Win32SettingsView::OriginOf(const Control* container) const {
    if (!container) return {0, 0};
    const POINT outer = OriginOf(form_.ContainerOf(*container));
    const LONG left = outer.x + Scaled(container->Left, dpi_);
    const LONG top = outer.y + Scaled(container->Top, dpi_);
    if (dynamic_cast<const GroupBox*>(container))
        return {left + Scaled(2, dpi_), top + groupCaptionHeight_};
    return {left, top};
}

RECT Win32SettingsView::PlaceOf(const Native& n) const {
    const POINT o = OriginOf(form_.ContainerOf(*n.control));
    const Control& c = *n.control;
    const LONG left = o.x + Scaled(c.Left, dpi_), top = o.y + Scaled(c.Top, dpi_);
    RECT r{left, top, left + Scaled(c.Width, dpi_), top + Scaled(c.Height, dpi_)};
    // An auto-sized label takes the size of its text, as in the component library.
    if (auto* label = dynamic_cast<const Label*>(n.control); label && label->AutoSize) {
        HDC dc = ::GetDC(Handle());
        HGDIOBJ old = ::SelectObject(dc, Font());
        RECT text{0, 0, 0, 0};
        ::DrawTextA(dc, label->Caption.c_str(), static_cast<int>(label->Caption.size()), &text,
                    DT_CALCRECT | DT_NOPREFIX);
        ::SelectObject(dc, old);
        ::ReleaseDC(Handle(), dc);
        r.right = r.left + text.right;
        r.bottom = r.top + text.bottom;
    }
    return r;
}

void Win32SettingsView::Sync() {
    SyncControls();
    if (form_.Visible != visible_) {
        visible_ = form_.Visible;
        if (visible_ && !shownBefore_ && form_.CenterOnFirstShow) MoveToScreenCentre();
        if (visible_) shownBefore_ = true;
        ::ShowWindow(Handle(), visible_ ? SW_SHOW : SW_HIDE);
    }
}

void Win32SettingsView::SyncControls() {
    syncing_ = true;
    if (form_.Caption != title_) {
        title_ = form_.Caption;
        ::SetWindowTextA(Handle(), title_.c_str());
    }
    if (form_.Width != width_ || form_.Height != height_) {
        width_ = form_.Width;
        height_ = form_.Height;
        RECT r{0, 0, Scaled(width_, dpi_), Scaled(height_, dpi_)};
        AdjustWindowRectForDpi(r, kFrame, onTop_ ? WS_EX_TOPMOST : 0, dpi_);
        ::SetWindowPos(Handle(), nullptr, 0, 0, r.right - r.left, r.bottom - r.top,
                       SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    const int onTop = form_.Style == FormStyle::kStayOnTop;
    if (onTop != onTop_) {
        onTop_ = onTop;
        ::SetWindowPos(Handle(), onTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                       SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    bool repaint = false;
    for (Native& n : natives_) {
        // Edit texts are compared with what the model last held, so typing is never undone.
        if (const std::string* text = CaptionOf(n.control); text && *text != n.text) {
            n.text = *text;
            if (n.hwnd) ::SetWindowTextA(n.hwnd, n.text.c_str());
        }
        if (auto* bar = dynamic_cast<ScrollBar*>(n.control); bar && bar->Position() != n.position) {
            n.position = bar->Position();
            ::SetScrollPos(n.hwnd, SB_CTL, n.position, TRUE);
        }
        if (auto* check = dynamic_cast<CheckBox*>(n.control);
            check && int(check->Checked()) != n.checked) {
            n.checked = check->Checked();
            ::SendMessageA(n.hwnd, BM_SETCHECK, n.checked ? BST_CHECKED : BST_UNCHECKED, 0);
        }
        const RECT r = PlaceOf(n);
        if (!::EqualRect(&r, &n.geometry)) {
            n.geometry = r;
            if (n.hwnd)
                ::MoveWindow(n.hwnd, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
            else
                repaint = true;
        }
        if (n.control->Visible != n.visible) {
            n.visible = n.control->Visible;
            if (n.hwnd)
                ::ShowWindow(n.hwnd, n.visible ? SW_SHOWNA : SW_HIDE);
            else
                repaint = true;
        }
    }
    if (repaint) ::InvalidateRect(Handle(), nullptr, TRUE);
    syncing_ = false;
}

void Win32SettingsView::CopyEditTexts() {
    for (Native& n : natives_)
        if (auto* edit = dynamic_cast<Edit*>(n.control)) {
            n.text = TextOf(n.hwnd);
            edit->Text = n.text;
        }
}

void Win32SettingsView::OnCommand(int id, int code) {
    const int i = id - kFirstId;
    if (syncing_ || i < 0 || i >= static_cast<int>(natives_.size())) return;
    Native& n = natives_[static_cast<std::size_t>(i)];
    if (n.kind == Kind::edit && code == EN_CHANGE) {
        // No handler of its own: the text only has to reach the model for the Set buttons.
        n.text = TextOf(n.hwnd);
        auto* edit = static_cast<Edit*>(n.control);
        app_.Dispatch([edit, text = n.text] { edit->Text = text; });
    } else if (n.kind == Kind::button && code == BN_CLICKED) {
        auto* button = static_cast<Button*>(n.control);
        app_.Dispatch([this, button] {
            CopyEditTexts();
            button->Click();
        });
    } else if (n.kind == Kind::check && code == BN_CLICKED) {
        auto* check = static_cast<CheckBox*>(n.control);
        app_.Dispatch([check] { check->SetChecked(!check->Checked()); });
    }
}

void Win32SettingsView::OnScroll(HWND hwnd, int request) {
    for (Native& n : natives_) {
        if (n.hwnd != hwnd || n.kind != Kind::bar) continue;
        auto* bar = static_cast<ScrollBar*>(n.control);
        SCROLLINFO info{sizeof info, SIF_ALL, 0, 0, 0, 0, 0};
        ::GetScrollInfo(hwnd, SB_CTL, &info);
        int position = bar->Position();
        switch (request) {
            case SB_LINELEFT:
                position -= 1;
                break;
            case SB_LINERIGHT:
                position += 1;
                break;
            case SB_PAGELEFT:
                position -= bar->LargeChange;
                break;
            case SB_PAGERIGHT:
                position += bar->LargeChange;
                break;
            case SB_LEFT:
                position = bar->Min();
                break;
            case SB_RIGHT:
                position = bar->Max();
                break;
            // Every position a drag reports goes to the model.
            case SB_THUMBTRACK:
            case SB_THUMBPOSITION:
                position = info.nTrackPos;
                break;
            default:
                return;
        }
        app_.Dispatch([bar, position] { bar->SetPosition(position); });
        return;
    }
}

void Win32SettingsView::MoveToScreenCentre() {
    RECT r;
    ::GetWindowRect(Handle(), &r);
    const ScreenRect place =
        CentredIn({0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)},
                  r.right - r.left, r.bottom - r.top);
    ::SetWindowPos(Handle(), nullptr, place.left, place.top, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

bool Win32SettingsView::PreTranslate(MSG& msg) {
    return visible_ && ::IsDialogMessageA(Handle(), &msg);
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
            for (Native& n : natives_)
                if (n.kind == Kind::panel && n.visible)
                    ::DrawEdge(dc, &n.geometry, BDR_RAISEDINNER, BF_RECT);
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
            SyncControls();
            ::InvalidateRect(Handle(), nullptr, TRUE);
            return 0;
        }
        case WM_CLOSE:
            // Hidden, not destroyed: the controls keep their values for the next time.
            app_.Dispatch([this] { form_.Close(); });
            return 0;
        default:
            return NativeWindow::HandleMessage(message, wParam, lParam);
    }
}

}  // namespace vp::win32ui
