#pragma once

#include "core/Application.h"
#include "present/AboutPresenter.h"
#include "toolkit/win32/NativeWindow.h"

namespace vp::ui {

// The About window: its frame and stacking as the presenter says, with the title, the raised panel
// and the credits painted where the presenter lays them out for the monitor's DPI. Its close button
// and Esc hide it.
class Win32AboutView : public NativeWindow {
public:
    explicit Win32AboutView(Application& app);
    void Sync();

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    // Sizes the window for the DPI of its monitor.
    void Resize();
    void Paint(HDC dc);

    AboutPresenter presenter_;
};

}  // namespace vp::ui
