#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <cstdint>
#include <map>
#include <memory>

#include "core/Application.h"
#include "core/Timer.h"

namespace vp::ui {

// Runs the model's timers on the Qt event loop, each tick through the application's guard. Each
// timer keeps the grid it was started on: a tick is due at the next point of it, also when the
// timer wakes from a rest.
class QtTimerHost : public ITimerHost {
public:
    explicit QtTimerHost(Application& app) : app_(app) { clock_.start(); }
    // The model's timers must not keep pointing at a host that is gone.
    ~QtTimerHost() override { app_.DetachTimers(); }
    QtTimerHost(const QtTimerHost&) = delete;
    QtTimerHost& operator=(const QtTimerHost&) = delete;
    void TimerChanged(Timer& timer) override;
    void TimerRestChanged(Timer& timer) override;
    void TickSoon(Timer& timer) override;

private:
    struct Entry {
        std::unique_ptr<QTimer> qt;
        std::int64_t origin = 0;
    };
    Entry& EntryOf(Timer& timer);
    void ScheduleNext(Timer& timer, Entry& entry);
    void OnTimeout(Timer& timer);

    Application& app_;
    QElapsedTimer clock_;
    std::map<Timer*, Entry> timers_;
};

}  // namespace vp::ui
