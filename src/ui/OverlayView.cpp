#include "OverlayView.h"

#include <QBitmap>
#include <QGuiApplication>
#include <QScreen>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QToolTip>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>
#include <algorithm>

#include "QtConvert.h"
#include "platform/x11/X11Window.h"

namespace vp::ui {

namespace {

ShiftState ShiftOf(const QMouseEvent& e) {
    ShiftState s;
    s.left = e.buttons() & Qt::LeftButton;
    s.right = e.buttons() & Qt::RightButton;
    s.middle = e.buttons() & Qt::MiddleButton;
    s.ctrl = e.modifiers() & Qt::ControlModifier;
    s.shift = e.modifiers() & Qt::ShiftModifier;
    s.alt = e.modifiers() & Qt::AltModifier;
    return s;
}

MouseButton ButtonOf(const QMouseEvent& e) {
    if (e.button() == Qt::RightButton) return MouseButton::mbRight;
    if (e.button() == Qt::MiddleButton) return MouseButton::mbMiddle;
    return MouseButton::mbLeft;
}

// A window larger than the whole desktop shows nothing more and would only cost memory; a stored size
// far out of range must not reach the server (X sizes are 16-bit) either.
int Side(int v, int desktop) { return std::clamp(v, 1, std::max(desktop, 1)); }

xcb_connection_t* XConnection() {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

}  // namespace

OverlayView::OverlayView(Application& app) : app_(app), form_(app.Overlay()) {
    setWindowTitle(QString::fromStdString(form_.Caption));
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus |
                   Qt::NoDropShadowWindowHint |
                   (form_.Style == FormStyle::fsSystemStayOnTop ? Qt::WindowStaysOnTopHint : Qt::WindowFlags()));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    MarkAsDock();
    applied_.onTop = form_.Style == FormStyle::fsSystemStayOnTop;
}


void OverlayView::Sync() {
    bool changed = false;
    if (form_.Visible != applied_.visible) {
        applied_.visible = form_.Visible;
        setVisible(form_.Visible);
        changed = true;
    }
    const QSize desktop = screen() ? screen()->virtualSize() : QSize(16384, 16384);
    const int w = Side(form_.Width, desktop.width());
    const int h = Side(form_.Height, desktop.height());
    if (w != applied_.width || h != applied_.height) {
        applied_.width = w;
        applied_.height = h;
        resize(w, h);
        changed = true;
    }
    // The model's place is the truth; Qt's idea of the window's position is never read back.
    if (form_.Left != applied_.left || form_.Top != applied_.top) {
        applied_.left = form_.Left;
        applied_.top = form_.Top;
        move(form_.Left, form_.Top);
        changed = true;
    }
    const int alpha = form_.AlphaBlend ? form_.AlphaBlendValue : 255;
    if (alpha != applied_.alpha) {
        applied_.alpha = alpha;
        setWindowOpacity(alpha / 255.0);
        changed = true;
    }
    const int onTop = form_.Style == FormStyle::fsSystemStayOnTop;
    if (onTop != applied_.onTop) {
        applied_.onTop = onTop;
        SetStayOnTop(*this, onTop);
        changed = true;
    }
    if (renderer_.Render(form_, QSize(w, h))) {
        if (form_.ColorKey) {
            const QColor key(*form_.ColorKey & 0xFF, (*form_.ColorKey >> 8) & 0xFF, (*form_.ColorKey >> 16) & 0xFF);
            setMask(QBitmap::fromImage(renderer_.Image().createMaskFromColor(key.rgb(), Qt::MaskInColor)));
        }
        update();
        changed = true;
    }
    // Qt queues property changes such as the opacity on its X connection and sends them only when
    // something else stirs the connection: a quiet tick must not leave them waiting.
    if (changed && XConnection()) x11::Flush(XConnection());
    if (!form_.held.AnyMouseButton())
        beforePress_ = CurrentLayers();
}

void OverlayView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(0, 0, renderer_.Image());
}

void OverlayView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Some window managers place a new window themselves right after mapping it: put it back.
    QTimer::singleShot(0, this, [this] {
        applied_.left = applied_.top = -1;
        Sync();
    });
}

// Window managers neither decorate, focus nor list a dock-type window, and do not push it back onto
// the screen: a normal window following the pointer to the screen's edge would be moved back under
// the pointer (openbox keeps a tenth of it on screen), where it would catch the user's clicks.
// Qt 6.4 has no public call for the type; its X11 backend takes extra types from this window
// property (a dock is 0x4) whenever it writes the window's type, and it writes it again on every
// change of the flags, so the type must be set before the window is first mapped and kept there.
void OverlayView::MarkAsDock() {
    winId();  // creates the native window and its QWindow
    if (QWindow* window = windowHandle()) {
        window->setProperty("_q_xcb_wm_window_type", 0x4);
        // Setting the same flags would change nothing: pass through a harmless other set.
        window->setFlags(windowFlags() ^ Qt::NoDropShadowWindowHint);
        window->setFlags(windowFlags());
    }
    // Out of task bars and pagers too; the state must be on the window before it is mapped.
    if (xcb_connection_t* c = XConnection()) x11::SkipTaskbar(c, static_cast<std::uint32_t>(winId()));
}

OverlayView::Layers OverlayView::CurrentLayers() const {
    Layers layers;
    layers.reserve(form_.Stack().size());
    for (const Control* c : form_.Stack()) layers.push_back({c, c->Visible});
    return layers;
}

const Control* OverlayView::ControlAt(const Layers& layers, QPoint p) {
    for (auto it = layers.rbegin(); it != layers.rend(); ++it) {
        const Control* c = it->control;
        if (it->visible && QRect(c->Left, c->Top, c->Width, c->Height).contains(p)) return c;
    }
    return nullptr;
}

QPoint OverlayView::InImage1(QPointF global) const {
    const QPoint g = global.toPoint();
    return {g.x() - form_.Left - form_.IdleImage().Left, g.y() - form_.Top - form_.IdleImage().Top};
}

void OverlayView::mousePressEvent(QMouseEvent* e) {
    if (!captured_) captured_ = ControlAt(beforePress_, e->position().toPoint());
    if (captured_ != &form_.IdleImage()) return;
    const QPoint p = InImage1(e->globalPosition());
    const ShiftState shift = ShiftOf(*e);
    const MouseButton button = ButtonOf(*e);
    app_.Dispatch([&] { form_.OnIdleImagePress(button, shift, p.x(), p.y()); });
}

void OverlayView::mouseMoveEvent(QMouseEvent* e) {
    if (captured_ != &form_.IdleImage()) return;
    const QPoint p = InImage1(e->globalPosition());
    const ShiftState shift = ShiftOf(*e);
    app_.Dispatch([&] { form_.OnIdleImageMove(shift, p.x(), p.y()); });
}

void OverlayView::mouseReleaseEvent(QMouseEvent* e) {
    if (e->buttons() == Qt::NoButton) captured_ = nullptr;
}

// Qt delivers the second press of a double-click as this event alone.
void OverlayView::mouseDoubleClickEvent(QMouseEvent* e) {
    mousePressEvent(e);
    if (captured_ != &form_.IdleImage() || e->button() != Qt::LeftButton) return;
    app_.Dispatch([&] { form_.OnIdleImageDoubleClick(); });
}

bool OverlayView::event(QEvent* e) {
    if (e->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(e);
        const Image& image1 = form_.IdleImage();
        if (ControlAt(CurrentLayers(), help->pos()) == &image1 && image1.ShowHint && !image1.Hint.empty())
            QToolTip::showText(help->globalPos(), QString::fromStdString(image1.Hint).replace("\r\n", "\n"), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(e);
}

}  // namespace vp::ui
