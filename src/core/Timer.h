#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace vp {

class Timer;

// Whatever runs the timers (the event loop, or a virtual clock in tests) hears of every change.
class ITimerHost {
public:
    virtual ~ITimerHost() = default;
    // Enabled, disabled or attached: a running timer counts a full interval from now.
    virtual void TimerChanged(Timer& timer) = 0;
    // Went to rest or woke (Timer::Resting). A woken timer ticks at the next point of the grid
    // it had before it rested; a host that keeps no grid may restart it instead.
    virtual void TimerRestChanged(Timer& timer) { TimerChanged(timer); }
    // A tick is wanted as soon as the event loop is free, beside the grid, which stays as it was.
    // A host that cannot tick out of turn leaves it to the grid.
    virtual void TickSoon(Timer& timer) { (void)timer; }
};

// The first point of a timer's grid (origin + k * interval, k >= 1) after `now`.
inline std::int64_t NextOnGrid(std::int64_t origin, int interval, std::int64_t now) {
    if (interval <= 0 || now < origin) return origin + (interval > 0 ? interval : 0);
    return origin + ((now - origin) / interval + 1) * interval;
}

class Timer {
public:
    Timer(std::string name, int intervalMs) : name_(std::move(name)), interval_(intervalMs) {}
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    const std::string& Name() const { return name_; }
    std::function<void()> OnTimer;

    int Interval() const { return interval_; }
    // A new interval starts a new grid from now, as restarting the timer would.
    void SetInterval(int intervalMs) {
        if (intervalMs == interval_) return;
        interval_ = intervalMs;
        Notify();
    }
    bool Enabled() const { return enabled_; }

    void SetEnabled(bool enabled) {
        if (enabled == enabled_) return;
        enabled_ = enabled;
        Notify();
    }

    // A resting timer stays enabled but does not tick until woken, as nothing that its ticks
    // look at has changed (see WakePolicy).
    bool Resting() const { return resting_; }
    void SetResting(bool resting) {
        if (resting == resting_) return;
        resting_ = resting;
        if (host_) host_->TimerRestChanged(*this);
    }

    // News that its tick should see at once, not at the next point of its grid. The timer ticks
    // soon also when it rests; a disabled one does not.
    void TickSoon() {
        if (host_ && enabled_) host_->TickSoon(*this);
    }

    // Starts the interval afresh from now, as disabling and enabling it again would.
    void Restart() {
        enabled_ = true;
        Notify();
    }

    void AttachHost(ITimerHost* host) {
        host_ = host;
        Notify();
    }

private:
    void Notify() {
        if (host_) host_->TimerChanged(*this);
    }

    std::string name_;
    int interval_;
    bool enabled_ = true;
    bool resting_ = false;
    ITimerHost* host_ = nullptr;
};

}  // namespace vp
