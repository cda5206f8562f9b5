#include "AboutView.h"

#include <QCloseEvent>

#include "toolkit/qt/QtConvert.h"

namespace vp::ui {

AboutView::AboutView(Application& app) : presenter_(app) {
    const AboutWindow& form = presenter_.Form();
    const AboutPresenter::Layout layout = presenter_.LayOut();
    setWindowTitle(FromCp1252(form.Caption));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
    setFixedSize(layout.clientWidth, layout.clientHeight);

    title_ = new QLabel(FromCp1252(form.titleLabel.Caption), this);
    title_->setFont(QFontOf(form.titleLabel.Font));
    title_->move(layout.title.left, layout.title.top);
    title_->adjustSize();

    panel_ = new QFrame(this);
    panel_->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel_->setGeometry(layout.panel.left, layout.panel.top, layout.panel.width,
                        layout.panel.height);
    panel_->setVisible(layout.panelVisible);

    credits_ = new QLabel(FromCp1252(form.creditsLabel.Caption), panel_);
    credits_->setFont(QFontOf(AboutPresenter::CreditsFont()));
    credits_->move(layout.creditsInPanel.left, layout.creditsInPanel.top);
    credits_->adjustSize();
}

void AboutView::Sync() {
    centring_.Take(presenter_.SyncShowing());
}

void AboutView::closeEvent(QCloseEvent* event) {
    // Hidden, not destroyed: the same window comes back next time.
    event->ignore();
    presenter_.Closed();
}

}  // namespace vp::ui
