#include "TrayView.h"

#include <QImage>
#include <QPixmap>

#include "core/OverlayWindow.h"

namespace vp::ui {

namespace {

QIcon IconOf(const PicturePtr& picture) {
    if (!picture) return {};
    const QImage image(reinterpret_cast<const uchar*>(picture->argb.data()), picture->width,
                       picture->height, picture->width * 4, QImage::Format_ARGB32);
    return QIcon(QPixmap::fromImage(image.copy()));
}

}  // namespace

TrayView::TrayView(Application& app) : app_(app) {
    OverlayWindow& form = app.Overlay();
    for (MenuItem* item :
         {&form.settingsItem, &form.aboutItem, &form.homepageItem, &form.quitItem}) {
        QAction* action = menu_.addAction(QString::fromStdString(item->Caption));
        action->setVisible(item->Visible);
        action->setEnabled(item->Enabled);
        QObject::connect(action, &QAction::triggered,
                         [this, item] { app_.Dispatch([item] { item->Click(); }); });
    }
    icon_.setIcon(IconOf(form.trayIcon.Icon));
    icon_.setToolTip(QString::fromStdString(form.trayIcon.Hint));
    icon_.setContextMenu(&menu_);
}

void TrayView::Sync() {
    const bool visible = app_.Overlay().trayIcon.Visible;
    if (visible == visible_) return;
    visible_ = visible;
    icon_.setVisible(visible);
}

}  // namespace vp::ui
