#pragma once

#include <QMenu>
#include <QSystemTrayIcon>

#include "core/Application.h"
#include "present/TrayMenu.h"

namespace vp::ui {

// The notification-area icon with its menu; a right click opens the menu, each item runs its
// handler through the application's guard.
class TrayView {
public:
    explicit TrayView(Application& app);
    void Sync();

private:
    TrayMenu tray_;
    QMenu menu_;
    QSystemTrayIcon icon_;
};

}  // namespace vp::ui
