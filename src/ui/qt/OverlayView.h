#pragma once

#include <QWidget>

#include "core/Application.h"
#include "core/OverlayWindow.h"
#include "core/OverlayWindowSystem.h"
#include "present/OverlayFramePresenter.h"
#include "toolkit/qt/MoveNoticeFilter.h"
#include "toolkit/qt/PictureClickFilter.h"
#include "toolkit/qt/QtTextPainter.h"

namespace vp::ui {

// The overlay on screen: a frameless, focus-less window that shows the model's pictures with the
// key colour cut out (by the window system, so it works without a compositor and lets clicks
// through). The model's place is in device pixels, as the pointer's position comes from the window
// system; its sizes are in the toolkit's scaled units, so the picture keeps its size on the screen
// at any scale factor.
class OverlayView : public QWidget {
public:
    // The window system service must outlive the view.
    OverlayView(Application& app, IOverlayWindowSystem& windowSystem);

    // Brings the real window in line with the model, touching only what changed.
    void Sync();

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    // The real window, created if it does not exist yet.
    WindowHandle Handle();
    // Hands the frame's shape to the window system.
    void Reshape();
    void OnOpacityNews();
    // Device pixels a unit of the model's sizes.
    qreal Scale() const;
    QPointF ScreenOrigin() const;
    QPointF ToDevice(QPointF global) const;
    QPoint ToolkitPos() const;
    // A point on the screen in the idle picture's coordinates, from the model's window position.
    QPoint InIdleImage(QPointF global);
    // Hands a press to the model where it reaches the idle picture; returns what it reached.
    OverlayFramePresenter::Reach Press(QMouseEvent& e, bool secondClick);

    Application& app_;
    OverlayWindow& form_;
    IOverlayWindowSystem& windowSystem_;
    // The view places the window itself and keeps Qt's position out of every rule.
    MoveNoticeFilter moveNotices_;
    PictureClickFilter pictureClicks_;
    QtTextPainter text_;
    // The frame to show, its picture and shape, and which control each press, move and hint
    // reaches.
    OverlayFramePresenter presenter_;
    bool opacityShows_ = true;
};

}  // namespace vp::ui
