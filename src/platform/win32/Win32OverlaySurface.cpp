#include "platform/win32/Win32OverlaySurface.h"

// After windows.h, which they build on.
#include <commctrl.h>
#include <windowsx.h>
#include <wtsapi32.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>

namespace vp {

namespace {

// No CS_DBLCLKS: a second press must come as a press, with its own time and place.
constexpr const char* kClassName = "VeltraneProOverlay";

MouseButtons ButtonsOf(WPARAM keys) {
    return MouseButtons()
        .With(MouseButton::kLeft, (keys & MK_LBUTTON) != 0)
        .With(MouseButton::kMiddle, (keys & MK_MBUTTON) != 0)
        .With(MouseButton::kRight, (keys & MK_RBUTTON) != 0);
}

// The MK_ flags a mouse message would carry now, for news that comes without them.
WPARAM KeysNow() {
    const auto held = [](int key) { return ::GetKeyState(key) < 0; };
    return (held(VK_LBUTTON) ? MK_LBUTTON : 0) | (held(VK_MBUTTON) ? MK_MBUTTON : 0) |
           (held(VK_RBUTTON) ? MK_RBUTTON : 0) | (held(VK_CONTROL) ? MK_CONTROL : 0) |
           (held(VK_SHIFT) ? MK_SHIFT : 0);
}

// The key as the layered window compares it with the painted pixels: a system colour as the
// pictures were drawn with it.
COLORREF KeyColorRef(ColorValue key) {
    if (key & 0x80000000u) return ::GetSysColor(static_cast<int>(key & 0xFFu));
    return static_cast<COLORREF>(key & 0xFFFFFFu);
}

void RegisterClassOnce(HINSTANCE instance, WNDPROC procedure) {
    WNDCLASSEXA existing{};
    existing.cbSize = sizeof existing;
    if (::GetClassInfoExA(instance, kClassName, &existing)) return;
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = procedure;
    wc.hInstance = instance;
    wc.hCursor = ::LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    // The program's icon (VeltranePro.rc); a program without it, such as a test, gets the default.
    wc.hIcon = ::LoadIconA(instance, MAKEINTRESOURCEA(1));
    wc.lpszClassName = kClassName;
    if (!::RegisterClassExA(&wc))
        throw std::runtime_error(std::string("cannot register ") + kClassName);
}

}  // namespace

std::unique_ptr<IOverlaySurface> CreateOverlaySurface(const OverlaySurfaceStart& start,
                                                      IOverlaySurfaceEvents& events) {
    return std::make_unique<Win32OverlaySurface>(start, events);
}

Win32OverlaySurface::Win32OverlaySurface(const OverlaySurfaceStart& start,
                                         IOverlaySurfaceEvents& events)
    : events_(events) {
    HINSTANCE instance = ::GetModuleHandleA(nullptr);
    RegisterClassOnce(instance, &Win32OverlaySurface::Procedure);
    // Hidden, and sized by the first Place.
    if (!::CreateWindowExA(
            WS_EX_LAYERED | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE | (start.onTop ? WS_EX_TOPMOST : 0),
            kClassName, start.title.c_str(), WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, instance,
            this))
        throw std::runtime_error(std::string("cannot create a window of ") + kClassName);
    // A layered window shows nothing until its attributes are set.
    SetOpacity(255, std::nullopt);
    MakeTooltip();
    // The session's lock and unlock come to the window as messages.
    sessionNews_ = ::WTSRegisterSessionNotification(hwnd_, NOTIFY_FOR_THIS_SESSION) != FALSE;
}

Win32OverlaySurface::~Win32OverlaySurface() {
    if (tooltip_) ::DestroyWindow(tooltip_);
    if (hwnd_) {
        if (sessionNews_) ::WTSUnRegisterSessionNotification(hwnd_);
        // Nothing is reported any more: the events may be going too.
        ::SetWindowLongPtrA(hwnd_, GWLP_USERDATA, 0);
        ::DestroyWindow(hwnd_);
    }
}

void Win32OverlaySurface::MakeTooltip() {
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_BAR_CLASSES};
    ::InitCommonControlsEx(&controls);
    // Owned by no window: it is in front of everything anyway, and goes with the surface.
    // WORKAROUND(Wine): a window made topmost again is put just below the topmost popups it owns,
    // and then stays out of the topmost band.
    tooltip_ = ::CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr,
                                 WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT,
                                 CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr,
                                 ::GetModuleHandleA(nullptr), nullptr);
    // Without a tooltip the overlay works all the same, only without hints.
    if (!tooltip_) return;
    // A maximum width lets the hint's line break through.
    ::SendMessageA(tooltip_, TTM_SETMAXTIPWIDTH, 0, 600);
    TTTOOLINFOA tool{};
    tool.cbSize = sizeof tool;
    tool.uFlags = TTF_SUBCLASS | TTF_IDISHWND;
    tool.hwnd = hwnd_;
    tool.uId = reinterpret_cast<UINT_PTR>(hwnd_);
    tool.lpszText = const_cast<char*>("");
    ::SendMessageA(tooltip_, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
    ::SendMessageA(tooltip_, TTM_ACTIVATE, FALSE, 0);
}

void Win32OverlaySurface::Show() {
    ::ShowWindow(hwnd_, SW_SHOWNOACTIVATE);
}

void Win32OverlaySurface::Hide() {
    ::ShowWindow(hwnd_, SW_HIDE);
}

void Win32OverlaySurface::Place(int x, int y, int width, int height) {
    ::SetWindowPos(hwnd_, nullptr, x, y, std::max(width, 1), std::max(height, 1),
                   SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32OverlaySurface::Paint(const ArgbImage& picture) {
    bitmap_.Take(picture);
    ::InvalidateRect(hwnd_, nullptr, FALSE);
}

void Win32OverlaySurface::Cut(const OverlayShape&, const ArgbImage&) {}

void Win32OverlaySurface::SetOpacity(std::uint8_t alpha, std::optional<ColorValue> key) {
    // Key and opacity in one call: either set alone would drop the other.
    ::SetLayeredWindowAttributes(hwnd_, key ? KeyColorRef(*key) : 0, alpha,
                                 LWA_ALPHA | (key ? LWA_COLORKEY : 0));
}

void Win32OverlaySurface::LetClicksThrough(bool through) {
    SetExStyle(WS_EX_TRANSPARENT, through);
}

void Win32OverlaySurface::KeepInFront(bool onTop) {
    ::SetWindowPos(hwnd_, onTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void Win32OverlaySurface::Flush() {
    ::UpdateWindow(hwnd_);
    ::GdiFlush();
}

// Painting is done by the time UpdateWindow returns, and the system composes the layered window
// from it by itself: the frame is out once it is flushed.
void Win32OverlaySurface::WaitUntilShown() {
    Flush();
}

int Win32OverlaySurface::DesktopWidth() const {
    return ::GetSystemMetrics(SM_CXVIRTUALSCREEN);
}

int Win32OverlaySurface::DesktopHeight() const {
    return ::GetSystemMetrics(SM_CYVIRTUALSCREEN);
}

void Win32OverlaySurface::Offer(const std::string& text, int, int) {
    if (!tooltip_) return;
    if (text != hintText_) {
        hintText_ = text;
        TTTOOLINFOA tool{};
        tool.cbSize = sizeof tool;
        tool.hwnd = hwnd_;
        tool.uId = reinterpret_cast<UINT_PTR>(hwnd_);
        tool.lpszText = const_cast<char*>(hintText_.c_str());
        ::SendMessageA(tooltip_, TTM_UPDATETIPTEXTA, 0, reinterpret_cast<LPARAM>(&tool));
    }
    // Activated only once, so that the tooltip keeps its place and its timing while it is offered.
    if (!hintActive_) {
        hintActive_ = true;
        ::SendMessageA(tooltip_, TTM_ACTIVATE, TRUE, 0);
    }
}

void Win32OverlaySurface::Withdraw() {
    if (!tooltip_ || !hintActive_) return;
    hintActive_ = false;
    ::SendMessageA(tooltip_, TTM_ACTIVATE, FALSE, 0);
}

void Win32OverlaySurface::SetExStyle(LONG_PTR bits, bool on) {
    const LONG_PTR style = ::GetWindowLongPtrA(hwnd_, GWL_EXSTYLE);
    const LONG_PTR wanted = on ? style | bits : style & ~bits;
    if (wanted != style) ::SetWindowLongPtrA(hwnd_, GWL_EXSTYLE, wanted);
}

PointerEvent Win32OverlaySurface::EventAt(PointerEvent::Kind kind, MouseButtons before, WPARAM keys,
                                          LPARAM at) const {
    PointerEvent event;
    event.kind = kind;
    event.before.buttons = before;
    event.before.ctrl = (keys & MK_CONTROL) != 0;
    event.before.shift = (keys & MK_SHIFT) != 0;
    event.before.alt = ::GetKeyState(VK_MENU) < 0;  // mouse messages do not carry Alt
    // Signed: a captured pointer may be left of or above the window.
    POINT p{GET_X_LPARAM(at), GET_Y_LPARAM(at)};
    event.x = p.x;
    event.y = p.y;
    ::ClientToScreen(hwnd_, &p);
    event.screenX = p.x;
    event.screenY = p.y;
    event.timeMs = static_cast<std::uint32_t>(::GetMessageTime());
    return event;
}

PointerEvent Win32OverlaySurface::EventNow(PointerEvent::Kind kind) const {
    const DWORD at = ::GetMessagePos();
    POINT p{GET_X_LPARAM(at), GET_Y_LPARAM(at)};
    ::ScreenToClient(hwnd_, &p);
    const WPARAM keys = KeysNow();
    return EventAt(kind, ButtonsOf(keys), keys, MAKELPARAM(p.x, p.y));
}

void Win32OverlaySurface::OnButtonDown(MouseButton button, WPARAM keys, LPARAM at) {
    // Held from the press on, so that the release comes here wherever the pointer is.
    if (::GetCapture() != hwnd_) ::SetCapture(hwnd_);
    captured_ = true;
    PointerEvent event =
        EventAt(PointerEvent::Kind::kPress, ButtonsOf(keys).Without(button), keys, at);
    event.button = button;
    events_.Pointer(event);
}

void Win32OverlaySurface::OnButtonUp(MouseButton button, WPARAM keys, LPARAM at) {
    PointerEvent event =
        EventAt(PointerEvent::Kind::kRelease, ButtonsOf(keys).With(button), keys, at);
    event.button = button;
    events_.Pointer(event);
    if (captured_ && ButtonsOf(keys).Empty()) {
        // Cleared first: the capture given back is no capture taken away.
        captured_ = false;
        if (::GetCapture() == hwnd_) ::ReleaseCapture();
    }
}

void Win32OverlaySurface::OnMove(WPARAM keys, LPARAM at) {
    if (!trackingLeave_) {
        TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, hwnd_, 0};
        trackingLeave_ = ::TrackMouseEvent(&track) != FALSE;
        events_.Pointer(EventAt(PointerEvent::Kind::kEnter, ButtonsOf(keys), keys, at));
    }
    events_.Pointer(EventAt(PointerEvent::Kind::kMove, ButtonsOf(keys), keys, at));
}

LRESULT Win32OverlaySurface::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = ::BeginPaint(hwnd_, &ps);
            if (bitmap_.Dc())
                ::BitBlt(dc, 0, 0, bitmap_.Width(), bitmap_.Height(), bitmap_.Dc(), 0, 0, SRCCOPY);
            ::EndPaint(hwnd_, &ps);
            return 0;
        }
        case WM_ERASEBKGND:
            return 1;  // the picture covers the whole window
        case WM_MOUSEACTIVATE:
            return MA_NOACTIVATE;
        case WM_LBUTTONDOWN:
            OnButtonDown(MouseButton::kLeft, wParam, lParam);
            return 0;
        case WM_MBUTTONDOWN:
            OnButtonDown(MouseButton::kMiddle, wParam, lParam);
            return 0;
        case WM_RBUTTONDOWN:
            OnButtonDown(MouseButton::kRight, wParam, lParam);
            return 0;
        case WM_LBUTTONUP:
            OnButtonUp(MouseButton::kLeft, wParam, lParam);
            return 0;
        case WM_MBUTTONUP:
            OnButtonUp(MouseButton::kMiddle, wParam, lParam);
            return 0;
        case WM_RBUTTONUP:
            OnButtonUp(MouseButton::kRight, wParam, lParam);
            return 0;
        case WM_MOUSEMOVE:
            OnMove(wParam, lParam);
            return 0;
        case WM_MOUSELEAVE:
            trackingLeave_ = false;
            events_.Pointer(EventNow(PointerEvent::Kind::kLeave));
            return 0;
        case WM_CAPTURECHANGED: {
            if (!captured_ || reinterpret_cast<HWND>(lParam) == hwnd_) return 0;
            captured_ = false;
            PointerEvent event = EventNow(PointerEvent::Kind::kLeave);
            event.pointerTaken = true;
            events_.Pointer(event);
            return 0;
        }
        case WM_DPICHANGED:
            // Moved onto a monitor of another DPI: the next frame is drawn at its scale and placed
            // where the overlay belongs, not where the system suggests.
            events_.ScreenChanged();
            return 0;
        case WM_CLOSE:
            // The system's close command on the overlay; whoever listens decides what it ends.
            events_.CloseAsked();
            return 0;
        case WM_WTSSESSION_CHANGE:
            if (wParam == WTS_SESSION_LOCK || wParam == WTS_SESSION_UNLOCK)
                events_.SessionLock(LockSource::kSystemSession, wParam == WTS_SESSION_LOCK);
            return 0;
        default:
            return ::DefWindowProcA(hwnd_, message, wParam, lParam);
    }
}

LRESULT CALLBACK Win32OverlaySurface::Procedure(HWND hwnd, UINT message, WPARAM wParam,
                                                LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* self = static_cast<Win32OverlaySurface*>(
            reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
        self->hwnd_ = hwnd;
        ::SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<Win32OverlaySurface*>(::GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    if (!self) return ::DefWindowProcA(hwnd, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        ::SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
        self->hwnd_ = nullptr;
        return ::DefWindowProcA(hwnd, message, wParam, lParam);
    }
    return self->HandleMessage(message, wParam, lParam);
}

Win32OverlaySurface::Bitmap::~Bitmap() {
    if (dc_) {
        ::SelectObject(dc_, oldBitmap_);
        ::DeleteDC(dc_);
    }
    if (bitmap_) ::DeleteObject(bitmap_);
}

void Win32OverlaySurface::Bitmap::Allocate(int width, int height) {
    if (!dc_) dc_ = ::CreateCompatibleDC(nullptr);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top-down rows, as the picture's
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = ::CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap) throw std::runtime_error("Out of memory for the window picture");
    HGDIOBJ previous = ::SelectObject(dc_, bitmap);
    if (!oldBitmap_) oldBitmap_ = previous;
    if (bitmap_) ::DeleteObject(bitmap_);
    bitmap_ = bitmap;
    bits_ = static_cast<std::uint32_t*>(bits);
    width_ = width;
    height_ = height;
}

void Win32OverlaySurface::Bitmap::Take(const ArgbImage& picture) {
    if (picture.Width() <= 0 || picture.Height() <= 0) return;
    if (!bits_ || picture.Width() != width_ || picture.Height() != height_)
        Allocate(picture.Width(), picture.Height());
    ::GdiFlush();  // nothing of GDI's may still be drawing into the bits
    std::copy(picture.Data(), picture.Data() + static_cast<std::size_t>(width_) * height_, bits_);
}

}  // namespace vp
