#pragma once

#include <QSocketNotifier>
#include <memory>
#include <vector>

#include "present/OverlaySurface.h"

namespace vp::ui {

// Lets the overlay surface's news in through the Qt event loop: whenever one of its descriptors is
// readable, and soon after a sync that left news waiting (read while it waited for the window
// system), the surface takes it. A descriptor the surface no longer names is no longer watched.
class QtSurfaceNews {
public:
    // The surface must outlive this.
    explicit QtSurfaceNews(IOverlaySurface& surface);
    QtSurfaceNews(const QtSurfaceNews&) = delete;
    QtSurfaceNews& operator=(const QtSurfaceNews&) = delete;

    // Run after every sync of the overlay.
    void AfterSync();

private:
    void Take();

    IOverlaySurface& surface_;
    std::vector<std::unique_ptr<QSocketNotifier>> notifiers_;
    bool takeSoon_ = false;
};

}  // namespace vp::ui
