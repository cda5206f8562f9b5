#include "MoveNoticeFilter.h"

#include <QScreen>
#include <QWidget>
#include <string_view>

#include "present/FormCompositor.h"

namespace vp::ui {

MoveNoticeFilter::MoveNoticeFilter(QWidget& window, IOverlayWindowSystem& windowSystem)
    : window_(window), windowSystem_(windowSystem) {}

bool MoveNoticeFilter::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    const WId id = window_.internalWinId();
    const QScreen* screen = window_.screen();
    if (!id || !screen || !window_.isVisible()) return false;
    const qreal scale = window_.devicePixelRatioF();
    const QSize size(FormCompositor::DeviceSide(window_.width(), scale),
                     FormCompositor::DeviceSide(window_.height(), scale));
    const auto notice = windowSystem_.MoveNoticeOf(
        std::string_view(eventType.constData(), static_cast<std::size_t>(eventType.size())),
        message, WindowHandle{nullptr, static_cast<std::uintptr_t>(id)}, size.width(),
        size.height());
    if (!notice) return false;
    // Screens keep their own origin in device pixels; only their size is scaled.
    const QRect logical = screen->geometry();
    const QRect device(logical.topLeft(),
                       QSize(FormCompositor::DeviceSide(logical.width(), scale),
                             FormCompositor::DeviceSide(logical.height(), scale)));
    return device.contains(notice->x, notice->y);
}

}  // namespace vp::ui
