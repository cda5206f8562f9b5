#include "QtSurfaceNews.h"

#include <QTimer>
#include <algorithm>

namespace vp::ui {

QtSurfaceNews::QtSurfaceNews(IOverlaySurface& surface) : surface_(surface) {
    for (const int fd : surface_.NewsDescriptors()) {
        auto notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
        QObject::connect(notifier.get(), &QSocketNotifier::activated, [this] { Take(); });
        notifiers_.push_back(std::move(notifier));
    }
    AfterSync();
}

void QtSurfaceNews::AfterSync() {
    // The descriptors would not wake the loop for news already read: a zero timer does.
    if (takeSoon_ || !surface_.NewsWaiting()) return;
    takeSoon_ = true;
    QTimer::singleShot(0, [this] { Take(); });
}

void QtSurfaceNews::Take() {
    takeSoon_ = false;
    surface_.TakeNews();
    const std::vector<int> watched = surface_.NewsDescriptors();
    for (auto& notifier : notifiers_)
        if (notifier->isEnabled() &&
            std::find(watched.begin(), watched.end(), notifier->socket()) == watched.end())
            notifier->setEnabled(false);
    AfterSync();
}

}  // namespace vp::ui
