#include "PictureClickFilter.h"

#include <QWidget>
#include <string_view>

namespace vp::ui {

PictureClickFilter::PictureClickFilter(QWidget& window, IOverlayWindowSystem& windowSystem)
    : window_(window), windowSystem_(windowSystem) {}

bool PictureClickFilter::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    const WId id = window_.internalWinId();
    if (!id) return false;
    // Rewritten in place; Qt goes on to handle it.
    windowSystem_.AimAtWindow(
        std::string_view(eventType.constData(), static_cast<std::size_t>(eventType.size())),
        message, WindowHandle{nullptr, static_cast<std::uintptr_t>(id)});
    return false;
}

}  // namespace vp::ui
