#pragma once

#include "NativeWindow.h"
#include "core/AboutWindow.h"
#include "core/Application.h"

namespace vp::win32ui {

// The About window: a fixed dialog frame, always on top, with the title, the raised panel and the
// credits painted as designed and scaled to the monitor's DPI. Its close button and Esc hide it.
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

    Application& app_;
    AboutWindow& form_;
    bool visible_ = false;
    bool shownBefore_ = false;
};

}  // namespace vp::win32ui
