#include "Unit1View.h"

#include <QBitmap>
#include <QPainter>
#include <QTimer>
#include <QWindow>
#include <algorithm>

namespace vp::ui {

namespace {

// X11 sizes are 16-bit; a stored size far out of range must not reach the server as garbage.
constexpr int kMaxSide = 16384;

int Side(int v) { return std::clamp(v, 1, kMaxSide); }

}  // namespace

TForm1View::TForm1View(Application& app) : app_(app), form_(app.Form1()) {
    setWindowTitle(QString::fromStdString(form_.Caption));
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus |
                   Qt::NoDropShadowWindowHint |
                   (form_.Style == FormStyle::fsSystemStayOnTop ? Qt::WindowStaysOnTopHint : Qt::WindowFlags()));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    applied_.onTop = form_.Style == FormStyle::fsSystemStayOnTop;
}

void TForm1View::ApplyStayOnTop(bool onTop) {
    Qt::WindowFlags flags = windowFlags();
    flags.setFlag(Qt::WindowStaysOnTopHint, onTop);
    // setWindowFlag() would hide and recreate the X window; this changes it in place.
    overrideWindowFlags(flags);
    if (windowHandle()) windowHandle()->setFlags(flags);
}

void TForm1View::Sync() {
    if (form_.Visible != applied_.visible) {
        applied_.visible = form_.Visible;
        setVisible(form_.Visible);
    }
    const int w = Side(form_.Width);
    const int h = Side(form_.Height);
    if (w != applied_.width || h != applied_.height) {
        applied_.width = w;
        applied_.height = h;
        resize(w, h);
    }
    // The model's place is the truth; Qt's idea of the window's position is never read back.
    if (form_.Left != applied_.left || form_.Top != applied_.top) {
        applied_.left = form_.Left;
        applied_.top = form_.Top;
        move(form_.Left, form_.Top);
    }
    const int alpha = form_.AlphaBlend ? form_.AlphaBlendValue : 255;
    if (alpha != applied_.alpha) {
        applied_.alpha = alpha;
        setWindowOpacity(alpha / 255.0);
    }
    const int onTop = form_.Style == FormStyle::fsSystemStayOnTop;
    if (onTop != applied_.onTop) {
        applied_.onTop = onTop;
        ApplyStayOnTop(onTop);
    }
    if (renderer_.Render(form_, QSize(w, h))) {
        if (form_.ColorKey) {
            const QColor key(*form_.ColorKey & 0xFF, (*form_.ColorKey >> 8) & 0xFF, (*form_.ColorKey >> 16) & 0xFF);
            setMask(QBitmap::fromImage(renderer_.Image().createMaskFromColor(key.rgb(), Qt::MaskInColor)));
        }
        update();
    }
}

void TForm1View::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(0, 0, renderer_.Image());
}

void TForm1View::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Some window managers place a new window themselves right after mapping it: put it back.
    QTimer::singleShot(0, this, [this] {
        applied_.left = applied_.top = -1;
        Sync();
    });
}

}  // namespace vp::ui
