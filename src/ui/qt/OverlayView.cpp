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

#include "toolkit/qt/QtConvert.h"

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

}  // namespace

OverlayView::OverlayView(Application& app, IOverlayWindowSystem& windowSystem)
    : app_(app),
      form_(app.Overlay()),
      windowSystem_(windowSystem),
      moveNotices_(*this, windowSystem),
      pictureClicks_(*this, windowSystem),
      presenter_(form_, text_) {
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
    QCoreApplication::instance()->installNativeEventFilter(&moveNotices_);
    QCoreApplication::instance()->installNativeEventFilter(&pictureClicks_);

    // A compositing manager may start or stop at any time; its news comes through the event loop.
    windowSystem_.TakeOpacityNews();  // whatever arrived while the answer was first read
    opacityShows_ = windowSystem_.OpacityShows();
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
    opacityShows_ = windowSystem_.OpacityShows();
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
    OverlayScreen screenNow;
    if (screen()) {
        screenNow.desktopWidth = screen()->virtualSize().width();
        screenNow.desktopHeight = screen()->virtualSize().height();
    }
    screenNow.scale = Scale();
    screenNow.opacityShows = opacityShows_;
    const OverlayFrameChanges changes = presenter_.Next(screenNow);
    const OverlayFrame& frame = presenter_.Frame();

    if (changes.visible) {
        // Window managers read the window's type and states when they take it on, at each map.
        if (frame.visible) {
            windowSystem_.KeepOutOfTheWay(Handle());
            move(ToolkitPos());  // Qt maps the window where it last put it itself
        }
        setVisible(frame.visible);
        // Nothing may take clicks for a window that is gone.
        if (!frame.visible)
            windowSystem_.TakeClicksOnPicture(Handle(), nullptr, 0, 0, 0, kKeyColor);
        else
            windowSystem_.StayInFront(Handle(), frame.onTop);
    }
    // Qt's place may be stale: the model's place is the truth, and Qt's idea of the window's
    // position is never read back.
    if (changes.size) setGeometry(QRect(ToolkitPos(), QSize(frame.width, frame.height)));
    // WORKAROUND(Qt 6.4): Qt's move() would write the size hints afresh on every step of
    // following the pointer, so a shown window that merely moves is placed by the backend alone.
    // Qt is not told of these moves (MoveNoticeFilter) and learns the place again whenever it
    // places the window.
    if (changes.place && !isVisible()) move(ToolkitPos());
    // WORKAROUND(Qt 6.4): Qt places a scaled window on whole scaled units only: put it on the
    // exact device pixel.
    if (changes.size || changes.place)
        windowSystem_.Place(Handle(), frame.left, frame.top, frame.deviceWidth, frame.deviceHeight);
    if (changes.alpha) setWindowOpacity(frame.alpha / 255.0);
    if (changes.clicksThrough) windowSystem_.LetClicksThrough(Handle(), frame.clicksThrough);
    if (changes.onTop) {
        SetStayOnTop(*this, frame.onTop);
        // WORKAROUND(Qt 6.4): Qt writes the window's type afresh on every change of its flags.
        windowSystem_.KeepOutOfTheWay(Handle());
        windowSystem_.StayInFront(Handle(), frame.onTop);
    }
    if (changes.shape) Reshape();
    // Painted now rather than when Qt comes round to it, and carried out by the window system.
    if (changes.picture && changes.pressShown)
        repaint();
    else if (changes.picture)
        update();
    // WORKAROUND(Qt 6.4): Qt queues property changes such as the opacity on its X connection and
    // sends them only when something else stirs the connection: a quiet tick must not leave them
    // waiting.
    if (changes.Any()) windowSystem_.Flush(Handle());
    if (changes.pressShown) windowSystem_.WaitUntilDone(Handle());
}

// Not QWidget::setMask: the shape is in device pixels, which Qt's mask is not.
// WORKAROUND(Qt 6.4): Qt takes the empty mask of an all-key picture for no mask at all and shows
// the whole window in the key colour.
void OverlayView::Reshape() {
    const ArgbImage& picture = presenter_.Picture();
    const OverlayShape shape = presenter_.Shape();
    if (!shape.thinned) {
        windowSystem_.CutOutColor(Handle(), picture.Data(), picture.Width(), picture.Height(),
                                  picture.Width(), shape.key);
        windowSystem_.TakeClicksOnPicture(Handle(), nullptr, 0, 0, 0, shape.key);
        return;
    }
    windowSystem_.CutOutColor(Handle(), shape.door.data(), picture.Width(), picture.Height(),
                              picture.Width(), shape.key);
    // The door's holes are in the picture: its clicks are taken all the same.
    windowSystem_.TakeClicksOnPicture(Handle(), picture.Data(), picture.Width(), picture.Height(),
                                      picture.Width(), shape.key);
}

void OverlayView::paintEvent(QPaintEvent*) {
    const ArgbImage& picture = presenter_.Picture();
    QImage image(reinterpret_cast<const uchar*>(picture.Data()), picture.Width(), picture.Height(),
                 picture.Width() * 4, QImage::Format_RGB32);
    image.setDevicePixelRatio(presenter_.Frame().scale);  // drawn 1:1 on the device pixels
    QPainter p(this);
    p.drawImage(0, 0, image);
}

void OverlayView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // WORKAROUND(X11 window managers): some place a new window themselves right after mapping it:
    // put it back.
    QTimer::singleShot(0, this, [this] {
        presenter_.ForgetPlace();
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
    // WORKAROUND(Qt 6.4): Qt hands a scaled window's pointer positions over in whole scaled units,
    // which lose every other device pixel at a scale of 2: the window system has the exact one.
    int x = 0;
    int y = 0;
    if (Scale() != 1.0 && app_.UsedServices().input.CursorPos(x, y)) g = QPointF(x, y);
    const auto p = presenter_.InIdleImage(g.x(), g.y(), Scale());
    return {p.x, p.y};
}

OverlayFramePresenter::Reach OverlayView::Press(QMouseEvent& e, bool secondClick) {
    const QPoint at = e.position().toPoint();
    const MouseButton button = ButtonOf(e);
    const auto reach =
        presenter_.Press(at.x(), at.y(), button, ButtonsOf(e.buttons() & ~e.button()), secondClick);
    if (!reach.press) return reach;
    const ShiftState shift = ShiftOf(e);
    app_.Dispatch([&] {
        const QPoint p = InIdleImage(e.globalPosition());
        form_.OnIdleImagePress(button, shift, p.x(), p.y());
    });
    return reach;
}

void OverlayView::mousePressEvent(QMouseEvent* e) {
    Press(*e, false);
}

void OverlayView::mouseMoveEvent(QMouseEvent* e) {
    if (!presenter_.MovesReachIdleImage()) return;
    const ShiftState shift = ShiftOf(*e);
    app_.Dispatch([&] {
        const QPoint p = InIdleImage(e->globalPosition());
        form_.OnIdleImageMove(shift, p.x(), p.y());
    });
}

void OverlayView::mouseReleaseEvent(QMouseEvent* e) {
    presenter_.Release(ButtonsOf(e->buttons()));
}

// Qt delivers the second press of a double-click as this event alone.
void OverlayView::mouseDoubleClickEvent(QMouseEvent* e) {
    if (Press(*e, true).doubleClick) app_.Dispatch([&] { form_.OnIdleImageDoubleClick(); });
}

bool OverlayView::event(QEvent* e) {
    if (e->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(e);
        const std::string hint = presenter_.HintAt(help->pos().x(), help->pos().y());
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
