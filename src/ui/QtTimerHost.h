#pragma once

#include <QObject>
#include <QTimer>
#include <map>
#include <memory>

#include "core/Application.h"
#include "core/Timer.h"

namespace vp::ui {

// Runs the model's timers on the Qt event loop, each tick through the application's guard.
class QtTimerHost : public ITimerHost {
public:
    explicit QtTimerHost(Application& app) : app_(app) {}
    // The model's timers must not keep pointing at a host that is gone.
    ~QtTimerHost() override { app_.DetachTimers(); }
    QtTimerHost(const QtTimerHost&) = delete;
    QtTimerHost& operator=(const QtTimerHost&) = delete;
    void TimerChanged(Timer& timer) override;

private:
    Application& app_;
    std::map<Timer*, std::unique_ptr<QTimer>> timers_;
};

}  // namespace vp::ui
