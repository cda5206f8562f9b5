#pragma once

#include <vector>

#include "NativeWindow.h"
#include "core/Application.h"
#include "core/Timer.h"

namespace vp::ui {

// Runs the model's timers as system timers of a message-only window on the GUI thread, each tick
// through the application's guard. A modal loop (the error box) dispatches them too.
//
// A system timer keeps no grid of its own: a resting timer's system timer is killed, and a woken
// one starts again with a full interval. A tick wanted soon comes from a one-shot system timer of
// the shortest interval beside it: timer messages come only once no other message waits, so the
// tick sees all the raw input already queued (each report is a message of its own, and a tap of
// several inputs at once is several).
class Win32TimerHost : public NativeWindow, public ITimerHost {
public:
    explicit Win32TimerHost(Application& app);
    // The model's timers must not keep pointing at a host that is gone.
    ~Win32TimerHost() override;
    void TimerChanged(Timer& timer) override;
    void TimerRestChanged(Timer& timer) override;
    void TickSoon(Timer& timer) override;

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    // The timer's index among the application's timers, plus one: its system timer id. Zero when
    // it is none of them. Its tick-soon timer's id is that plus the number of timers.
    UINT_PTR IdOf(const Timer& timer);
    void Schedule(Timer& timer);

    Application& app_;
    // A tick-soon timer runs: more requests before it fires add nothing and must not put it off.
    std::vector<bool> soon_;
};

}  // namespace vp::ui
