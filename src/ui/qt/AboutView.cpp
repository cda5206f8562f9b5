#include "AboutView.h"

#include <QCloseEvent>

#include "toolkit/qt/QtConvert.h"

namespace vp::ui {

namespace {

// The frame and the stacking the presenter asks for, as Qt's window flags.
Qt::WindowFlags FlagsOf(const ShownWindow& window) {
    Qt::WindowFlags flags;
    switch (window.frame) {
        case BorderStyle::kDialog:
            flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                    Qt::WindowCloseButtonHint;
            break;
        case BorderStyle::kSizeable:
            flags = Qt::Window;
            break;
        case BorderStyle::kNone:
            flags = Qt::Window | Qt::FramelessWindowHint;
            break;
    }
    flags.setFlag(Qt::WindowStaysOnTopHint, window.stayOnTop);
    return flags;
}

// A dialog's frame keeps the size it was given; the user sizes other windows.
void SizeClient(QWidget& widget, const ShownWindow& window) {
    if (window.frame == BorderStyle::kDialog)
        widget.setFixedSize(window.clientWidth, window.clientHeight);
    else
        widget.resize(window.clientWidth, window.clientHeight);
}

}  // namespace

AboutView::AboutView(Application& app) : presenter_(app) {
    const AboutWindow& form = presenter_.Form();
    const ShownWindow window = presenter_.Window();
    const AboutPresenter::Layout layout = presenter_.LayOut();
    setObjectName(QString::fromStdString(window.name));
    setWindowTitle(FromCp1252(window.title));
    setWindowFlags(FlagsOf(window));
    SizeClient(*this, window);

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
