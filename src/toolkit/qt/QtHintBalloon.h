#pragma once

#include <QPoint>
#include <QString>
#include <QTimer>

#include "present/HintBalloon.h"

namespace vp::ui {

// A hint as Qt's tool tip, shown once the pointer has rested for the style's wake-up delay, as
// over any Qt widget, and gone when it is withdrawn.
class QtHintBalloon final : public IHintBalloon {
public:
    QtHintBalloon();
    void Offer(const std::string& text, int screenX, int screenY) override;
    void Withdraw() override;

private:
    void ShowNow();

    QTimer rest_;
    QString text_;
    // In Qt's global coordinates.
    QPoint at_;
    bool shown_ = false;
};

}  // namespace vp::ui
