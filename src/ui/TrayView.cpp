#include "TrayView.h"

#include <QImage>
#include <QPixmap>

#include "core/Unit1.h"

namespace vp::ui {

namespace {

QIcon IconOf(const PicturePtr& picture) {
    if (!picture) return {};
    const QImage image(reinterpret_cast<const uchar*>(picture->argb.data()), picture->width, picture->height,
                       picture->width * 4, QImage::Format_ARGB32);
    return QIcon(QPixmap::fromImage(image.copy()));
}

}  // namespace

TrayView::TrayView(Application& app) : app_(app) {
    TForm1& form = app.Form1();
    for (MenuItem* item : {&form.MenuItem1, &form.MenuItem2, &form.MenuItem3, &form.MenuItem4}) {
        QAction* action = menu_.addAction(QString::fromStdString(item->Caption));
        action->setVisible(item->Visible);
        action->setEnabled(item->Enabled);
        QObject::connect(action, &QAction::triggered, [this, item] { app_.Dispatch([item] { item->Click(); }); });
    }
    icon_.setIcon(IconOf(form.TrayIcon1.Icon));
    icon_.setToolTip(QString::fromStdString(form.TrayIcon1.Hint));
    icon_.setContextMenu(&menu_);
}

void TrayView::Sync() {
    const bool visible = app_.Form1().TrayIcon1.Visible;
    if (visible == visible_) return;
    visible_ = visible;
    icon_.setVisible(visible);
}

}  // namespace vp::ui
