#include "QtWakeNotifiers.h"

namespace vp::ui {

QtWakeNotifiers::QtWakeNotifiers(Application& app) : app_(app) {
    for (IWakeSource* source : app_.WakeSources()) {
        if (source->Fd() < 0) continue;
        auto notifier = std::make_unique<QSocketNotifier>(source->Fd(), QSocketNotifier::Read);
        QObject::connect(notifier.get(), &QSocketNotifier::activated,
                         [this, source] { OnReady(*source); });
        notifiers_.emplace_back(source, std::move(notifier));
    }
}

void QtWakeNotifiers::OnReady(IWakeSource& source) {
    app_.WakeSourceReady(source);
    // A broken descriptor stays readable: stop listening to it.
    for (auto& [source, notifier] : notifiers_)
        if (source->Fd() < 0) notifier->setEnabled(false);
}

}  // namespace vp::ui
