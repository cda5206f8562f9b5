#include "VirtualClock.h"

namespace vp::test {

void VirtualClock::TimerChanged(Timer& timer) {
    // Like a system timer: (re)starting counts a full interval from now.
    if (timer.Enabled())
        timers_[&timer] = Entry{&timer, now_, now_ + timer.Interval(), nextOrder_++};
    else
        timers_.erase(&timer);
}

void VirtualClock::TimerRestChanged(Timer& timer) {
    auto it = timers_.find(&timer);
    if (it == timers_.end() || timer.Resting()) return;
    it->second.due = NextOnGrid(it->second.origin, timer.Interval(), now_);
    it->second.order = nextOrder_++;
}

void VirtualClock::TickSoon(Timer& timer) {
    auto it = timers_.find(&timer);
    if (it == timers_.end()) return;
    it->second.due = now_;
    it->second.order = nextOrder_++;
    // A resting timer ticks too: the request is news of its own.
    soon_.insert(&timer);
}

int VirtualClock::TicksOf(const Timer& timer) const {
    auto it = ticksOf_.find(&timer);
    return it == ticksOf_.end() ? 0 : it->second;
}

void VirtualClock::Advance(std::int64_t ms) {
    const std::int64_t end = now_ + ms;
    for (;;) {
        Entry* next = nullptr;
        for (auto& [t, e] : timers_)
            if ((!t->Resting() || soon_.count(t)) && e.due <= end &&
                (!next || e.due < next->due || (e.due == next->due && e.order < next->order)))
                next = &e;
        if (!next) break;
        now_ = next->due;
        Timer* timer = next->timer;
        // Back on its grid, also after a tick out of turn.
        next->due = NextOnGrid(next->origin, timer->Interval(), now_);
        next->order = nextOrder_++;
        soon_.erase(timer);
        ++ticks_;
        ++ticksOf_[timer];
        app_.Tick(*timer);
    }
    now_ = end;
}

}  // namespace vp::test
