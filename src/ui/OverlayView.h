#pragma once

#include <QWidget>
#include <vector>

#include "FormRenderer.h"
#include "core/Application.h"
#include "core/OverlayWindow.h"

namespace vp::ui {

// The overlay on screen: a frameless, focus-less window that shows the model's pictures with the key
// colour cut out (an X shape mask, so it works without a compositor and lets clicks through).
class OverlayView : public QWidget {
public:
    explicit OverlayView(Application& app);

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
    void MarkAsDock();
    struct Layer {
        const Control* control;
        bool visible;
    };
    using Layers = std::vector<Layer>;
    Layers CurrentLayers() const;
    // The topmost visible control under a point of the window, or null.
    static const Control* ControlAt(const Layers& layers, QPoint local);
    // A point on the screen in the idle picture's coordinates, from the model's window position.
    QPoint InImage1(QPointF global) const;

    // The control a button was pressed on keeps the mouse until every button is up.
    const Control* captured_ = nullptr;
    // The pictures as they lay before any mouse button was held. A press is judged against these:
    // the click display may already have raised the pressed-button picture when Qt delivers the
    // press, since the tick asks the X server on a connection of its own.
    Layers beforePress_;

    Application& app_;
    OverlayWindow& form_;
    FormRenderer renderer_;
    struct Applied {
        int left = -1, top = -1, width = -1, height = -1;
        int alpha = -1;
        int onTop = -1;
        bool visible = false;
    } applied_;
};

}  // namespace vp::ui
