#include "Unit3View.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>

#include "QtConvert.h"

namespace vp::ui {


TForm3View::TForm3View(Application& app) : app_(app), form_(app.Form3()) {
    setWindowTitle(QString::fromStdString(form_.Caption));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowStaysOnTopHint);
    setFixedSize(form_.Width, form_.Height);

    title_ = new QLabel(FromCp1252(form_.Label1.Caption), this);
    title_->setFont(QFontOf(form_.Label1.Font));
    title_->move(form_.Label1.Left, form_.Label1.Top);
    title_->adjustSize();

    panel_ = new QFrame(this);
    panel_->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel_->setGeometry(form_.Panel1.Left, form_.Panel1.Top, form_.Panel1.Width, form_.Panel1.Height);

    credits_ = new QLabel(FromCp1252(form_.Label2.Caption), panel_);
    credits_->move(form_.Label2.Left, form_.Label2.Top);
    credits_->adjustSize();
}

void TForm3View::Sync() {
    if (form_.Visible == isVisible()) return;
    if (form_.Visible && !shownOnce_) {
        shownOnce_ = true;
        if (QScreen* screen = QGuiApplication::primaryScreen())
            move(screen->geometry().center() - QPoint(form_.Width / 2, form_.Height / 2));
    }
    setVisible(form_.Visible);
}

void TForm3View::closeEvent(QCloseEvent* event) {
    // Hidden, not destroyed: the same window comes back next time.
    event->ignore();
    app_.Dispatch([this] { form_.Close(); });
}

}  // namespace vp::ui
