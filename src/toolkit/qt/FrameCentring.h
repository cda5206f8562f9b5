#pragma once

#include <QObject>
#include <QWidget>

#include "present/DialogShowing.h"

namespace vp::ui {

// Shows and hides a dialog as its presenter says, centring it on the primary screen by its frame
// when asked. The window manager frames a window only when it maps it, and right after mapping Qt
// may not know the frame or even the place yet: the window is centred by its client area before it
// shows, and again with its frame once it is first exposed.
class FrameCentring : public QObject {
public:
    explicit FrameCentring(QWidget& window);
    // Shows or hides the window as the presenter's step says, centring it where it asks.
    void Take(DialogShowing::Step step);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Right before the window first shows.
    void BeforeFirstShow();
    void Centre();

    QWidget& window_;
    bool pending_ = false;
};

}  // namespace vp::ui
