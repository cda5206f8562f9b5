#pragma once

#include <cstdint>
#include <map>
#include <set>

#include "core/Application.h"
#include "core/Timer.h"

namespace vp::test {

// Runs the application's timers on simulated time: Advance() fires every tick that falls due, in
// time order, without sleeping. A resting timer is off the clock; woken, it ticks at the next
// point of its grid.
class VirtualClock : public ITimerHost {
public:
    explicit VirtualClock(Application& app) : app_(app) {}
    ~VirtualClock() override { app_.DetachTimers(); }
    VirtualClock(const VirtualClock&) = delete;
    VirtualClock& operator=(const VirtualClock&) = delete;

    void TimerChanged(Timer& timer) override;
    void TimerRestChanged(Timer& timer) override;
    // Due at the present moment: the next Advance, even Advance(0), runs it first.
    void TickSoon(Timer& timer) override;
    void Advance(std::int64_t ms);
    std::int64_t Now() const { return now_; }
    // Ticks fired so far, of all timers.
    int Ticks() const { return ticks_; }
    // Ticks fired so far by this timer.
    int TicksOf(const Timer& timer) const;

private:
    struct Entry {
        Timer* timer;
        std::int64_t origin;
        std::int64_t due;
        std::uint64_t order;
    };
    Application& app_;
    std::int64_t now_ = 0;
    int ticks_ = 0;
    std::uint64_t nextOrder_ = 0;
    std::map<Timer*, Entry> timers_;
    std::map<const Timer*, int> ticksOf_;
    std::set<const Timer*> soon_;
};

}  // namespace vp::test
