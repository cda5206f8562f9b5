#include "TrayView.h"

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
}

void TrayView::Sync() {
    if (const auto visible = tray_.VisibilityChange(icon_.isVisible())) icon_.setVisible(*visible);
}

}  // namespace vp::ui
