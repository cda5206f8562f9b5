#include "Win32TimerHost.h"

namespace vp::ui {

Win32TimerHost::Win32TimerHost(Application& app) : app_(app), soon_(app.Timers().size()) {
    Create("VeltraneProTimers", 0, 0, 0, "", 0, 0, 0, 0, HWND_MESSAGE);
}

Win32TimerHost::~Win32TimerHost() {
    app_.DetachTimers();
}

UINT_PTR Win32TimerHost::IdOf(const Timer& timer) {
    const auto timers = app_.Timers();
    for (UINT_PTR i = 0; i < timers.size(); ++i)
        if (timers[i] == &timer) return i + 1;
    return 0;
}

// Setting a running system timer again restarts it with a full interval.
void Win32TimerHost::Schedule(Timer& timer) {
    const UINT_PTR id = IdOf(timer);
    if (!id) return;
    if (timer.Enabled() && !timer.Resting())
        ::SetTimer(Handle(), id, static_cast<UINT>(timer.Interval()), nullptr);
    else
        ::KillTimer(Handle(), id);
}

void Win32TimerHost::TimerChanged(Timer& timer) {
    Schedule(timer);
}

void Win32TimerHost::TimerRestChanged(Timer& timer) {
    Schedule(timer);
}

void Win32TimerHost::TickSoon(Timer& timer) {
    const UINT_PTR id = IdOf(timer);
    if (!id || soon_[id - 1]) return;
    soon_[id - 1] = ::SetTimer(Handle(), id + soon_.size(), USER_TIMER_MINIMUM, nullptr) != 0;
}

LRESULT Win32TimerHost::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_TIMER) return NativeWindow::HandleMessage(message, wParam, lParam);
    const auto timers = app_.Timers();
    const std::size_t count = timers.size();
    if (wParam >= 1 && wParam <= count) {
        app_.Tick(*timers[wParam - 1]);
    } else if (wParam > count && wParam <= 2 * count) {
        ::KillTimer(Handle(), wParam);
        // Cleared first: the tick may want another one soon.
        soon_[wParam - count - 1] = false;
        app_.Tick(*timers[wParam - count - 1]);
    }
    return 0;
}

}  // namespace vp::ui
