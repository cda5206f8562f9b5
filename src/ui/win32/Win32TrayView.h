#pragma once

#include <windows.h>

#include "core/Application.h"
#include "present/TrayMenu.h"
#include "toolkit/win32/NativeWindow.h"

namespace vp::ui {

// The notification-area icon with its tooltip and the four-item popup menu, opened when the right
// button is released over the icon.
class Win32TrayView : public NativeWindow {
public:
    explicit Win32TrayView(Application& app);
    ~Win32TrayView() override;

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

}  // namespace vp::ui
