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

void VirtualClock::Advance(std::int64_t ms) {
    const std::int64_t end = now_ + ms;
    for (;;) {
        Entry* next = nullptr;
        for (auto& [t, e] : timers_)
            if (!t->Resting() && e.due <= end &&
                (!next || e.due < next->due || (e.due == next->due && e.order < next->order)))
                next = &e;
        if (!next) break;
        now_ = next->due;
        Timer* timer = next->timer;
        next->due += timer->Interval();
        next->order = nextOrder_++;
        ++ticks_;
        app_.Tick(*timer);
    }
    now_ = end;
}

}  // namespace vp::test
