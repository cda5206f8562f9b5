#include "QtTimerHost.h"

namespace vp::ui {

void QtTimerHost::TimerChanged(Timer& timer) {
    auto& qt = timers_[&timer];
    if (!qt) {
        qt = std::make_unique<QTimer>();
        qt->setTimerType(Qt::PreciseTimer);
        QObject::connect(qt.get(), &QTimer::timeout, [this, &timer] { app_.Tick(timer); });
    }
    if (timer.Enabled())
        qt->start(timer.Interval());  // restarting counts a full interval, as a system timer does
    else
        qt->stop();
}

}  // namespace vp::ui
