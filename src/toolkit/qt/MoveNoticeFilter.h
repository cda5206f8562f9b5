#pragma once

#include <QAbstractNativeEventFilter>

#include "core/OverlayWindowSystem.h"

class QWidget;

namespace vp::ui {

// Keeps from Qt the window system's notices that a shown window moved while keeping its size.
// WORKAROUND(Qt 6.4): Qt answers each with a round trip to the X server (it asks for the frame's
// extents again) and a move event through the widget tree, which made up much of what following the
// pointer cost at more than twenty moves a second. It is meant for a window whose owner places it
// itself and never reads Qt's idea of its position back. A move onto another screen still reaches
// Qt, which takes that screen's scale from it.
class MoveNoticeFilter : public QAbstractNativeEventFilter {
public:
    // Both must outlive the filter; install it with QCoreApplication::installNativeEventFilter.
    MoveNoticeFilter(QWidget& window, IOverlayWindowSystem& windowSystem);

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    QWidget& window_;
    IOverlayWindowSystem& windowSystem_;
};

}  // namespace vp::ui
