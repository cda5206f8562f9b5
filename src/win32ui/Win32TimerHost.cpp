#include "Win32TimerHost.h"

namespace vp::win32ui {

Win32TimerHost::Win32TimerHost(Application& app) : app_(app) {
    Create("VeltraneProTimers", 0, 0, 0, "", 0, 0, 0, 0, HWND_MESSAGE);
}

Win32TimerHost::~Win32TimerHost() {
    app_.DetachTimers();
}

// The timer's index among the application's timers, plus one, is its system timer id.
void Win32TimerHost::TimerChanged(Timer& timer) {
    const auto timers = app_.Timers();
    for (UINT_PTR i = 0; i < timers.size(); ++i) {
        if (timers[i] != &timer) continue;
        // Setting a running timer again restarts it with a full interval.
        if (timer.Enabled())
            ::SetTimer(Handle(), i + 1, static_cast<UINT>(timer.Interval()), nullptr);
        else
            ::KillTimer(Handle(), i + 1);
    }
}

LRESULT Win32TimerHost::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_TIMER) {
        const auto timers = app_.Timers();
        if (wParam >= 1 && wParam <= timers.size()) app_.Tick(*timers[wParam - 1]);
        return 0;
    }
    return NativeWindow::HandleMessage(message, wParam, lParam);
}

}  // namespace vp::win32ui
