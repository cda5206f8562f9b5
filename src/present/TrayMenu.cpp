#include "TrayMenu.h"

#include "core/OverlayWindow.h"

namespace vp {

TrayMenu::TrayMenu(Application& app)
    : app_(app),
      items_{&app.Overlay().settingsItem, &app.Overlay().aboutItem, &app.Overlay().homepageItem,
             &app.Overlay().quitItem} {}

void TrayMenu::Choose(std::size_t index) {
    if (index >= items_.size()) return;
    MenuItem* item = items_[index];
    app_.Dispatch([item] { item->Click(); });
}

const TrayIcon& TrayMenu::Icon() const {
    return app_.Overlay().trayIcon;
}

std::optional<bool> TrayMenu::VisibilityChange(bool shown) const {
    const bool visible = Icon().Visible;
    if (visible == shown) return std::nullopt;
    return visible;
}

}  // namespace vp
