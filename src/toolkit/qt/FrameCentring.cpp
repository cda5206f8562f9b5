#include "FrameCentring.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#include "present/DialogShowing.h"

namespace vp::ui {

FrameCentring::FrameCentring(QWidget& window) : QObject(&window), window_(window) {}

void FrameCentring::BeforeFirstShow() {
    Centre();
    pending_ = true;
    window_.installEventFilter(this);
}

void FrameCentring::Take(DialogShowing::Step step) {
    switch (step) {
        case DialogShowing::Step::kShowCentred:
            BeforeFirstShow();
            window_.show();
            break;
        case DialogShowing::Step::kShow:
            window_.show();
            break;
        case DialogShowing::Step::kHide:
            window_.hide();
            break;
        case DialogShowing::Step::kNothing:
            break;
    }
}

bool FrameCentring::eventFilter(QObject* watched, QEvent* event) {
    // The native window exists once the widget shows; its first exposure comes after.
    if (watched == &window_ && event->type() == QEvent::Show && pending_) {
        window_.removeEventFilter(this);
        if (QWindow* handle = window_.windowHandle()) handle->installEventFilter(this);
    } else if (watched == window_.windowHandle() && event->type() == QEvent::Expose &&
               window_.windowHandle()->isExposed()) {
        window_.windowHandle()->removeEventFilter(this);
        pending_ = false;
        Centre();
    }
    return QObject::eventFilter(watched, event);
}

void FrameCentring::Centre() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->geometry();
    // Before the first mapping the frame is unknown and this centres the client area.
    const QSize outer = window_.frameGeometry().size();
    const ScreenRect place = DialogShowing::Centred(
        {area.x(), area.y(), area.width(), area.height()}, outer.width(), outer.height());
    window_.move(place.left, place.top);
}

}  // namespace vp::ui
