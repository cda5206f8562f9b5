#include "Win32TrayView.h"

#include <shellapi.h>

#include <cstring>
#include <vector>

namespace vp::ui {

namespace {

constexpr UINT kCallback = WM_APP + 1;
constexpr UINT kFirstItemId = 1;

NOTIFYICONDATAA IconData(HWND hwnd) {
    NOTIFYICONDATAA data{};
    data.cbSize = sizeof data;
    data.hWnd = hwnd;
    data.uID = 1;
    return data;
}

}  // namespace

HICON IconOf(const PicturePtr& picture) {
    if (!picture || picture->width <= 0 || picture->height <= 0) return nullptr;
    BITMAPV5HEADER header{};
    header.bV5Size = sizeof header;
    header.bV5Width = picture->width;
    header.bV5Height = -picture->height;
    header.bV5Planes = 1;
    header.bV5BitCount = 32;
    header.bV5Compression = BI_BITFIELDS;
    header.bV5RedMask = 0x00FF0000;
    header.bV5GreenMask = 0x0000FF00;
    header.bV5BlueMask = 0x000000FF;
    header.bV5AlphaMask = 0xFF000000;
    void* bits = nullptr;
    HDC screen = ::GetDC(nullptr);
    HBITMAP color = ::CreateDIBSection(screen, reinterpret_cast<BITMAPINFO*>(&header),
                                       DIB_RGB_COLORS, &bits, nullptr, 0);
    ::ReleaseDC(nullptr, screen);
    if (!color) return nullptr;
    // 0xAARRGGBB is the 32-bit DIB's own layout.
    std::memcpy(bits, picture->argb.data(), picture->argb.size() * sizeof(std::uint32_t));
    // The mask only matters where the alpha channel is ignored: transparent where alpha is 0.
    const int stride = ((picture->width + 15) / 16) * 2;
    std::vector<BYTE> maskBits(static_cast<std::size_t>(stride) * picture->height, 0);
    for (int y = 0; y < picture->height; ++y)
        for (int x = 0; x < picture->width; ++x)
            if ((picture->At(x, y) >> 24) == 0)
                maskBits[static_cast<std::size_t>(y * stride + x / 8)] |=
                    static_cast<BYTE>(0x80 >> (x % 8));
    HBITMAP mask = ::CreateBitmap(picture->width, picture->height, 1, 1, maskBits.data());
    ICONINFO info{TRUE, 0, 0, mask, color};
    HICON icon = ::CreateIconIndirect(&info);
    ::DeleteObject(mask);
    ::DeleteObject(color);
    return icon;
}

Win32TrayView::Win32TrayView(Application& app) : tray_(app) {
    // A hidden top-level window: the menu needs a window that can come to the foreground.
    Create("VeltraneProTray", 0, WS_EX_TOOLWINDOW, WS_POPUP, "", 0, 0, 0, 0);
    taskbarCreated_ = ::RegisterWindowMessageA("TaskbarCreated");
    icon_ = IconOf(tray_.Icon().Icon);
    menu_ = ::CreatePopupMenu();
    for (UINT i = 0; i < TrayMenu::kItemCount; ++i) {
        const MenuItem& item = tray_.Item(i);
        if (!item.Visible) continue;
        ::AppendMenuA(menu_, MF_STRING | (item.Enabled ? 0 : MF_GRAYED), kFirstItemId + i,
                      item.Caption.c_str());
    }
}

Win32TrayView::~Win32TrayView() {
    Remove();
    if (menu_) ::DestroyMenu(menu_);
    if (icon_) ::DestroyIcon(icon_);
}

void Win32TrayView::Sync() {
    if (const auto visible = tray_.VisibilityChange(shown_)) {
        if (*visible)
            Add();
        else
            Remove();
    }
}

void Win32TrayView::Add() {
    NOTIFYICONDATAA data = IconData(Handle());
    data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    data.uCallbackMessage = kCallback;
    data.hIcon = icon_;
    const std::string& hint = tray_.Icon().Hint;
    std::strncpy(data.szTip, hint.c_str(), sizeof data.szTip - 1);
    shown_ = ::Shell_NotifyIconA(NIM_ADD, &data) != FALSE;
}

void Win32TrayView::Remove() {
    if (!shown_) return;
    NOTIFYICONDATAA data = IconData(Handle());
    ::Shell_NotifyIconA(NIM_DELETE, &data);
    shown_ = false;
}

void Win32TrayView::ShowMenu() {
    POINT at;
    ::GetCursorPos(&at);
    // Without the foreground the menu would not close when the user clicks elsewhere.
    ::SetForegroundWindow(Handle());
    const UINT chosen = static_cast<UINT>(::TrackPopupMenu(
        menu_, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, at.x, at.y, 0, Handle(), nullptr));
    ::PostMessageA(Handle(), WM_NULL, 0, 0);
    if (chosen >= kFirstItemId) tray_.Choose(chosen - kFirstItemId);
}

LRESULT Win32TrayView::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kCallback) {
        if (LOWORD(lParam) == WM_RBUTTONUP) ShowMenu();
        return 0;
    }
    // A restarted shell has forgotten the icon.
    if (message == taskbarCreated_ && taskbarCreated_ != 0) {
        if (shown_) {
            shown_ = false;
            Add();
        }
        return 0;
    }
    return NativeWindow::HandleMessage(message, wParam, lParam);
}

}  // namespace vp::ui
