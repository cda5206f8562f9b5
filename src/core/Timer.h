#pragma once

#include <functional>
#include <string>

namespace vp {

class Timer;

// Whatever runs the timers (the event loop, or a virtual clock in tests) hears of every change.
class ITimerHost {
public:
    virtual ~ITimerHost() = default;
    virtual void TimerChanged(Timer& timer) = 0;
};

class Timer {
public:
    Timer(std::string name, int intervalMs) : name_(std::move(name)), interval_(intervalMs) {}
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    const std::string& Name() const { return name_; }
    std::function<void()> OnTimer;

    int Interval() const { return interval_; }
    bool Enabled() const { return enabled_; }

    void SetEnabled(bool enabled) {
        if (enabled == enabled_) return;
        enabled_ = enabled;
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
    ITimerHost* host_ = nullptr;
};

}  // namespace vp
