#include "AboutView.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>

#include "QtConvert.h"

namespace vp::ui {

AboutView::AboutView(Application& app) : app_(app), form_(app.About()) {
    setWindowTitle(QString::fromStdString(form_.Caption));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
    setFixedSize(form_.Width, form_.Height);

    title_ = new QLabel(FromCp1252(form_.titleLabel.Caption), this);
    title_->setFont(QFontOf(form_.titleLabel.Font));
    title_->move(form_.titleLabel.Left, form_.titleLabel.Top);
    title_->adjustSize();

    panel_ = new QFrame(this);
    panel_->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel_->setGeometry(form_.creditsPanel.Left, form_.creditsPanel.Top, form_.creditsPanel.Width,
                        form_.creditsPanel.Height);

    credits_ = new QLabel(FromCp1252(form_.creditsLabel.Caption), panel_);
    credits_->move(form_.creditsLabel.Left, form_.creditsLabel.Top);
    credits_->adjustSize();
}

void AboutView::Sync() {
    if (form_.Visible == isVisible()) return;
    if (form_.Visible && !shownOnce_) {
        shownOnce_ = true;
        centring_.BeforeFirstShow();
    }
    setVisible(form_.Visible);
}

void AboutView::closeEvent(QCloseEvent* event) {
    // Hidden, not destroyed: the same window comes back next time.
    event->ignore();
    app_.Dispatch([this] { form_.Close(); });
}

}  // namespace vp::ui
