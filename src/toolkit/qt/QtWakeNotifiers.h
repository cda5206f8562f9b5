#pragma once

#include <QSocketNotifier>
#include <memory>
#include <vector>

#include "core/Application.h"

namespace vp::ui {

// Watches the application's wake sources on the Qt event loop: when a source's descriptor has
// news, the application reads it and wakes the ticks it concerns. A source that breaks is
// dropped, and what it covered is polled again.
class QtWakeNotifiers {
public:
    explicit QtWakeNotifiers(Application& app);
    QtWakeNotifiers(const QtWakeNotifiers&) = delete;
    QtWakeNotifiers& operator=(const QtWakeNotifiers&) = delete;

private:
    void OnReady(IWakeSource& source);

    Application& app_;
    std::vector<std::pair<IWakeSource*, std::unique_ptr<QSocketNotifier>>> notifiers_;
};

}  // namespace vp::ui
