#pragma once

#include <QAbstractNativeEventFilter>

#include "core/OverlayWindowSystem.h"

class QWidget;

namespace vp::ui {

// Hands Qt the clicks on the window's picture that the window system takes for it elsewhere
// (IOverlayWindowSystem::TakeClicksOnPicture) as the window's own, so that pressing, dragging,
// double-clicking and the hint work on every pixel of the picture.
class PictureClickFilter : public QAbstractNativeEventFilter {
public:
    // Both must outlive the filter; install it with QCoreApplication::installNativeEventFilter.
    PictureClickFilter(QWidget& window, IOverlayWindowSystem& windowSystem);

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    QWidget& window_;
    IOverlayWindowSystem& windowSystem_;
};

}  // namespace vp::ui
