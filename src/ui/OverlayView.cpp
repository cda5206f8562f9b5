#include "OverlayView.h"

#include <QtGui/qguiapplication_platform.h>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QSocketNotifier>
#include <QTimer>
#include <QToolTip>
#include <QWindow>
#include <algorithm>

#include "QtConvert.h"
#include "core/ClickThrough.h"
#include "core/ScreenDoor.h"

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
    if (e.button() == Qt::RightButton) return MouseButton::kRight;
    if (e.button() == Qt::MiddleButton) return MouseButton::kMiddle;
    return MouseButton::kLeft;
}

OverlayPressRouter::Buttons ButtonsOf(Qt::MouseButtons b) {
    return OverlayPressRouter::ButtonsOf(b & Qt::LeftButton, b & Qt::MiddleButton,
                                         b & Qt::RightButton);
}

// A window larger than the whole desktop shows nothing more and would only cost memory; a stored
// size far out of range must not reach the server (X sizes are 16-bit) either.
int Side(int v, int desktop) {
    return std::clamp(v, 1, std::max(desktop, 1));
}

}  // namespace

OverlayView::OverlayView(Application& app, IOverlayWindowSystem& windowSystem)
    : app_(app),
      form_(app.Overlay()),
      windowSystem_(windowSystem),
      moveNotices_(*this, windowSystem),
      pictureClicks_(*this, windowSystem),
      router_(form_) {
    setWindowTitle(QString::fromStdString(form_.Caption));
    setWindowFlags(
        Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus |
        Qt::NoDropShadowWindowHint |
        (form_.Style == FormStyle::kStayOnTop ? Qt::WindowStaysOnTopHint : Qt::WindowFlags()));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    // The overlay is never the active window, and Qt shows tooltips only for active windows
    // unless told otherwise.
    setAttribute(Qt::WA_AlwaysShowToolTips);
    applied_.onTop = form_.Style == FormStyle::kStayOnTop;
    QCoreApplication::instance()->installNativeEventFilter(&moveNotices_);
    QCoreApplication::instance()->installNativeEventFilter(&pictureClicks_);

    // A compositing manager may start or stop at any time; its news comes through the event loop.
    windowSystem_.TakeOpacityNews();  // whatever arrived while the answer was first read
    applied_.opacityShows = windowSystem_.OpacityShows();
    const int news = windowSystem_.OpacityNewsDescriptor();
    if (news >= 0) {
        auto* notifier = new QSocketNotifier(news, QSocketNotifier::Read, this);
        connect(notifier, &QSocketNotifier::activated, this, [this] { OnOpacityNews(); });
    }
    // Other windows raised or shown over the overlay: it is put back where it belongs at once.
    const int stacking = windowSystem_.StackingNewsDescriptor();
    if (stacking >= 0) {
        auto* notifier = new QSocketNotifier(stacking, QSocketNotifier::Read, this);
        connect(notifier, &QSocketNotifier::activated, this,
                [this] { windowSystem_.TakeStackingNews(); });
    }
}

void OverlayView::OnOpacityNews() {
    if (!windowSystem_.TakeOpacityNews()) return;
    applied_.opacityShows = windowSystem_.OpacityShows();
    Sync();
}

qreal OverlayView::Scale() const {
    return devicePixelRatioF();
}

// Qt's global coordinates are scaled around each screen's origin, which is the same in both.
QPointF OverlayView::ScreenOrigin() const {
    return screen() ? QPointF(screen()->geometry().topLeft()) : QPointF();
}

QPointF OverlayView::ToDevice(QPointF global) const {
    return (global - ScreenOrigin()) * Scale() + ScreenOrigin();
}

// The model's place in Qt's scaled units, which Qt maps the window at.
QPoint OverlayView::ToolkitPos() const {
    return ((QPointF(form_.Left, form_.Top) - ScreenOrigin()) / Scale() + ScreenOrigin()).toPoint();
}

void OverlayView::Sync() {
    bool changed = false;
    if (form_.Visible != applied_.visible) {
        applied_.visible = form_.Visible;
        // Window managers read the window's type and states when they take it on, at each map.
        if (form_.Visible) {
            windowSystem_.KeepOutOfTheWay(Handle());
            move(ToolkitPos());  // Qt maps the window where it last put it itself
        }
        setVisible(form_.Visible);
        // Nothing may take clicks for a window that is gone.
        if (!form_.Visible)
            windowSystem_.TakeClicksOnPicture(Handle(), nullptr, 0, 0, 0, kKeyColor);
        if (form_.Visible) windowSystem_.StayInFront(Handle(), applied_.onTop);
        changed = true;
    }
    const QSize desktop = screen() ? screen()->virtualSize() : QSize(16384, 16384);
    const int w = Side(form_.Width, desktop.width());
    const int h = Side(form_.Height, desktop.height());
    const qreal scale = Scale();
    bool placed = false;
    if (w != applied_.width || h != applied_.height || scale != applied_.scale) {
        applied_.width = w;
        applied_.height = h;
        applied_.scale = scale;
        setGeometry(QRect(ToolkitPos(), QSize(w, h)));  // Qt's place may be stale: see below
        placed = true;
    }
    // The model's place is the truth; Qt's idea of the window's position is never read back.
    if (form_.Left != applied_.left || form_.Top != applied_.top) {
        applied_.left = form_.Left;
        applied_.top = form_.Top;
        // A shown window that merely moves is placed by the backend alone: Qt's move() would write
        // the size hints afresh on every step of following the pointer. Qt is not told of these
        // moves (MoveNoticeFilter) and learns the place again whenever it places the window.
        if (!isVisible()) move(ToolkitPos());
        placed = true;
    }
    if (placed) {
        // Qt places a scaled window on whole scaled units only: put it on the exact device pixel.
        const QSize device = FormRenderer::DeviceSize(QSize(w, h), scale);
        windowSystem_.Place(Handle(), form_.Left, form_.Top, device.width(), device.height());
        // Following places the window by its size on screen, which the scale makes larger.
        form_.screenWidth = device.width();
        form_.screenHeight = device.height();
        changed = true;
    }
    const int alpha = form_.AlphaBlend ? form_.AlphaBlendValue : 255;
    if (alpha != applied_.alpha) {
        applied_.alpha = alpha;
        setWindowOpacity(alpha / 255.0);
        changed = true;
    }
    const int clicksThrough = LetsClicksThrough(form_);
    if (clicksThrough != applied_.clicksThrough) {
        applied_.clicksThrough = clicksThrough;
        windowSystem_.LetClicksThrough(Handle(), clicksThrough);
        changed = true;
    }
    const int onTop = form_.Style == FormStyle::kStayOnTop;
    if (onTop != applied_.onTop) {
        applied_.onTop = onTop;
        SetStayOnTop(*this, onTop);
        // Qt writes the window's type afresh on every change of its flags.
        windowSystem_.KeepOutOfTheWay(Handle());
        windowSystem_.StayInFront(Handle(), onTop);
        changed = true;
    }
    const bool drawn = renderer_.Render(form_, QSize(w, h), scale);
    const int shapeAlpha = applied_.opacityShows ? 255 : alpha;
    if (drawn || shapeAlpha != applied_.shapeAlpha) {
        applied_.shapeAlpha = shapeAlpha;
        Reshape();
        changed = true;
    }
    // A press's shortest time on screen is counted from when it is there: painted now rather than
    // when Qt comes round to it, and carried out by the window system.
    const bool pressShown = changed && form_.PressShownTimeDue();
    if (drawn && pressShown)
        repaint();
    else if (drawn)
        update();
    // Qt queues property changes such as the opacity on its X connection and sends them only when
    // something else stirs the connection: a quiet tick must not leave them waiting.
    if (changed) windowSystem_.Flush(Handle());
    if (pressShown) windowSystem_.WaitUntilDone(Handle());
    router_.Remember();
}

// Not QWidget::setMask: Qt takes the empty mask of an all-key picture for no mask at all and shows
// the whole window in the key colour; and the shape is in device pixels, which Qt's mask is not.
void OverlayView::Reshape() {
    const QImage& image = renderer_.Image();  // 32-bit 0xffRRGGBB
    const auto* pixels = reinterpret_cast<const std::uint32_t*>(image.constBits());
    const int stride = image.bytesPerLine() / 4;
    const int alpha = applied_.shapeAlpha;
    if (alpha == 255 && form_.ColorKey) {
        windowSystem_.CutOutColor(Handle(), pixels, image.width(), image.height(), stride,
                                  *form_.ColorKey);
        windowSystem_.TakeClicksOnPicture(Handle(), nullptr, 0, 0, 0, *form_.ColorKey);
        return;
    }
    // Without a compositor X shows a window fully or not at all: thin the picture out instead.
    const ColorValue key = form_.ColorKey ? *form_.ColorKey : kKeyColor;
    const std::uint32_t keyRgb = ArgbOf(key) & 0xFFFFFFu;
    const std::uint32_t kept = keyRgb ^ 0xFFFFFFu;
    std::vector<std::uint32_t> door(static_cast<std::size_t>(image.width()) * image.height());
    auto out = door.begin();
    for (int y = 0; y < image.height(); ++y) {
        const std::uint32_t* line = pixels + static_cast<std::ptrdiff_t>(y) * stride;
        const bool rowKept = ScreenDoor::KeepsRow(y, static_cast<std::uint8_t>(alpha));
        for (int x = 0; x < image.width(); ++x, ++out) {
            const bool keyed = form_.ColorKey && (line[x] & 0xFFFFFFu) == keyRgb;
            *out = rowKept && !keyed ? kept : keyRgb;
        }
    }
    windowSystem_.CutOutColor(Handle(), door.data(), image.width(), image.height(), image.width(),
                              key);
    // The door's holes are in the picture: its clicks are taken all the same.
    windowSystem_.TakeClicksOnPicture(Handle(), pixels, image.width(), image.height(), stride, key);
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

WindowHandle OverlayView::Handle() {
    const auto id = static_cast<std::uintptr_t>(winId());
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return {x11 ? static_cast<void*>(x11->connection()) : nullptr, id};
}

// In device pixels like the window's place, so that a drag moves the window by what the pointer
// moved on the screen. Run it within a dispatch, where the pointer's position is fresh.
QPoint OverlayView::InIdleImage(QPointF global) {
    QPointF g = ToDevice(global);
    // Qt hands a scaled window's pointer positions over in whole scaled units, which lose every
    // other device pixel at a scale of 2: the window system has the exact one.
    int x = 0;
    int y = 0;
    if (Scale() != 1.0 && app_.UsedServices().input.CursorPos(x, y)) g = QPointF(x, y);
    const Image& image = form_.IdleImage();
    return (g - QPointF(form_.Left + image.Left * Scale(), form_.Top + image.Top * Scale()))
        .toPoint();
}

void OverlayView::mousePressEvent(QMouseEvent* e) {
    const QPoint at = e->position().toPoint();
    const MouseButton button = ButtonOf(*e);
    if (!router_.IsIdleImage(
            router_.Press(at.x(), at.y(), button, ButtonsOf(e->buttons() & ~e->button()))))
        return;
    const ShiftState shift = ShiftOf(*e);
    app_.Dispatch([&] {
        const QPoint p = InIdleImage(e->globalPosition());
        form_.OnIdleImagePress(button, shift, p.x(), p.y());
    });
}

void OverlayView::mouseMoveEvent(QMouseEvent* e) {
    if (!router_.IsIdleImage(router_.Captured())) return;
    const ShiftState shift = ShiftOf(*e);
    app_.Dispatch([&] {
        const QPoint p = InIdleImage(e->globalPosition());
        form_.OnIdleImageMove(shift, p.x(), p.y());
    });
}

void OverlayView::mouseReleaseEvent(QMouseEvent* e) {
    router_.Release(ButtonsOf(e->buttons()));
}

// Qt delivers the second press of a double-click as this event alone.
void OverlayView::mouseDoubleClickEvent(QMouseEvent* e) {
    mousePressEvent(e);
    // A left press that reached the idle picture holds it.
    if (!router_.IsIdleImage(router_.Captured()) || e->button() != Qt::LeftButton) return;
    app_.Dispatch([&] { form_.OnIdleImageDoubleClick(); });
}

bool OverlayView::event(QEvent* e) {
    if (e->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(e);
        const std::string hint = router_.HintAt(help->pos().x(), help->pos().y());
        if (!hint.empty())
            QToolTip::showText(help->globalPos(),
                               QString::fromStdString(hint).replace("\r\n", "\n"), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(e);
}

}  // namespace vp::ui
