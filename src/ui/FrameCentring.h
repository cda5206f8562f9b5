#pragma once

#include <QObject>
#include <QWidget>

namespace vp::ui {

// Centres a top-level window on the primary screen by its frame the first time it shows. The window
// manager frames a window only when it maps it, and right after mapping Qt may not know the frame
// or even the place yet: the window is centred by its client area before it shows, and again with
// its frame once it is first exposed.
class FrameCentring : public QObject {
public:
    explicit FrameCentring(QWidget& window);
    // Call right before the window first shows.
    void BeforeFirstShow();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Centre();

    QWidget& window_;
    bool pending_ = false;
};

}  // namespace vp::ui
