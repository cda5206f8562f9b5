#include "AboutPresenter.h"

namespace vp {

AboutPresenter::Layout AboutPresenter::LayOut(DialogScale scale) const {
    const Label& title = form_.titleLabel;
    const Panel& panel = form_.creditsPanel;
    const Label& credits = form_.creditsLabel;
    Layout l;
    l.title = {scale(title.Left), scale(title.Top), 0, 0};
    l.panel = {scale(panel.Left), scale(panel.Top), scale(panel.Width), scale(panel.Height)};
    l.panelVisible = panel.Visible;
    l.creditsInPanel = {scale(credits.Left), scale(credits.Top), 0, 0};
    l.credits = {l.panel.left + l.creditsInPanel.left, l.panel.top + l.creditsInPanel.top, 0, 0};
    return l;
}

}  // namespace vp
