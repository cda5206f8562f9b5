#include "QtHintBalloon.h"

#include <QGuiApplication>
#include <QScreen>
#include <QToolTip>

namespace vp::ui {

namespace {

// Qt's global coordinates are the window system's pixels scaled around each screen's origin.
QPoint FromDevice(int x, int y) {
    const QPoint device(x, y);
    for (QScreen* screen : QGuiApplication::screens()) {
        const QRect g = screen->geometry();
        const qreal scale = screen->devicePixelRatio();
        const QRect onDevice(g.topLeft(), g.size() * scale);
        if (onDevice.contains(device)) return g.topLeft() + (device - g.topLeft()) / scale;
    }
    return device;
}

// The delay Qt's own widgets wait before their tool tips.
constexpr int kRestMs = 700;

}  // namespace

QtHintBalloon::QtHintBalloon() {
    rest_.setSingleShot(true);
    rest_.setInterval(kRestMs);
    QObject::connect(&rest_, &QTimer::timeout, [this] { ShowNow(); });
}

void QtHintBalloon::Offer(const std::string& text, int screenX, int screenY) {
    at_ = FromDevice(screenX, screenY);
    QString wanted = QString::fromStdString(text).replace("\r\n", "\n");
    if (wanted == text_ && shown_) return;
    if (shown_) QToolTip::hideText();
    text_ = std::move(wanted);
    shown_ = false;
    // Every move starts the rest anew.
    rest_.start();
}

void QtHintBalloon::Withdraw() {
    rest_.stop();
    text_.clear();
    if (shown_) QToolTip::hideText();
    shown_ = false;
}

void QtHintBalloon::ShowNow() {
    QToolTip::showText(at_, text_);
    shown_ = true;
}

}  // namespace vp::ui
