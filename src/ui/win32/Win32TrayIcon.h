#pragma once

#include <windows.h>

#include "core/Application.h"
#include "present/TrayMenu.h"
#include "toolkit/win32/NativeWindow.h"

namespace vp::win32ui {

// The notification-area icon with its tooltip and the four-item popup menu, opened when the right
// button is released over the icon.
class Win32TrayIcon : public NativeWindow {
public:
    explicit Win32TrayIcon(Application& app);
    ~Win32TrayIcon() override;

    void Sync();

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void Add();
    void Remove();
    void ShowMenu();

    TrayMenu tray_;
    HICON icon_ = nullptr;
    HMENU menu_ = nullptr;
    UINT taskbarCreated_ = 0;
    bool shown_ = false;
};

// An icon from a picture with an alpha channel; null when there is none.
HICON IconOf(const PicturePtr& picture);

}  // namespace vp::win32ui
