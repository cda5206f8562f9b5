#include "TrayView.h"

#include <QCursor>
#include <QImage>
#include <QPixmap>

namespace vp::ui {

namespace {

QIcon IconOf(const PicturePtr& picture) {
    if (!picture) return {};
    const QImage image(reinterpret_cast<const uchar*>(picture->argb.data()), picture->width,
                       picture->height, picture->width * 4, QImage::Format_ARGB32);
    return QIcon(QPixmap::fromImage(image.copy()));
}

}  // namespace

TrayView::TrayView(Application& app) : tray_(app) {
    for (std::size_t i = 0; i < TrayMenu::kItemCount; ++i) {
        const MenuItem& item = tray_.Item(i);
        QAction* action = menu_.addAction(QString::fromStdString(item.Caption));
        action->setVisible(item.Visible);
        action->setEnabled(item.Enabled);
        QObject::connect(action, &QAction::triggered, [this, i] { tray_.Choose(i); });
    }
    icon_.setIcon(IconOf(tray_.Icon().Icon));
    icon_.setToolTip(QString::fromStdString(tray_.Icon().Hint));
    icon_.setContextMenu(&menu_);
    // WORKAROUND(Qt 6.4): a tray that asks the program for its menu (the StatusNotifierItem's
    // ContextMenu call, as swaybar makes, having no DBusMenu) only brings the Context activation;
    // Qt opens the menu itself only on a right click on an XEmbed icon, just before that same
    // activation.
    QObject::connect(&icon_, &QSystemTrayIcon::activated,
                     [this](QSystemTrayIcon::ActivationReason reason) {
                         if (reason != QSystemTrayIcon::Context || menu_.isVisible()) return;
                         // WORKAROUND(Qt 6.4 on Wayland): with no window of the program's
                         // focused, the menu has no parent to pop up from and is mapped as a
                         // window of its own, which a tiling compositor stretches over a tile;
                         // one of a fixed size it floats, as menus look.
                         menu_.setFixedSize(menu_.sizeHint());
                         menu_.popup(QCursor::pos());
                     });
}

void TrayView::Sync() {
    if (const auto visible = tray_.VisibilityChange(icon_.isVisible())) icon_.setVisible(*visible);
}

}  // namespace vp::ui
