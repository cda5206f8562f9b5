#include "QtTimerHost.h"

namespace vp::ui {

QtTimerHost::Entry& QtTimerHost::EntryOf(Timer& timer) {
    Entry& entry = timers_[&timer];
    if (!entry.qt) {
        // One shot at a time, each aimed at the next point of the grid, so that lateness does
        // not add up and a rest does not shift the grid.
        entry.qt = std::make_unique<QTimer>();
        entry.qt->setTimerType(Qt::PreciseTimer);
        entry.qt->setSingleShot(true);
        QObject::connect(entry.qt.get(), &QTimer::timeout, [this, &timer] { OnTimeout(timer); });
    }
    return entry;
}

void QtTimerHost::ScheduleNext(Timer& timer, Entry& entry) {
    const std::int64_t now = clock_.elapsed();
    entry.qt->start(static_cast<int>(NextOnGrid(entry.origin, timer.Interval(), now) - now));
}

void QtTimerHost::TimerChanged(Timer& timer) {
    Entry& entry = EntryOf(timer);
    // Restarting counts a full interval, as a system timer does.
    entry.origin = clock_.elapsed();
    if (timer.Enabled() && !timer.Resting())
        ScheduleNext(timer, entry);
    else
        entry.qt->stop();
}

void QtTimerHost::TimerRestChanged(Timer& timer) {
    Entry& entry = EntryOf(timer);
    if (timer.Enabled() && !timer.Resting())
        ScheduleNext(timer, entry);
    else
        entry.qt->stop();
}

// The single shot is aimed at once instead; after the tick it aims at the grid again.
void QtTimerHost::TickSoon(Timer& timer) {
    EntryOf(timer).qt->start(0);
}

void QtTimerHost::OnTimeout(Timer& timer) {
    app_.Tick(timer);
    // The tick may have stopped, restarted, rested or woken its own timer meanwhile.
    Entry& entry = EntryOf(timer);
    if (timer.Enabled() && !timer.Resting() && !entry.qt->isActive()) ScheduleNext(timer, entry);
}

}  // namespace vp::ui
