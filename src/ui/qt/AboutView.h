#pragma once

#include <QFrame>
#include <QLabel>
#include <QWidget>

#include "core/Application.h"
#include "present/AboutPresenter.h"
#include "toolkit/qt/FrameCentring.h"

namespace vp::ui {

// The About window: a fixed dialog frame that stays on top, laid out by the presenter; closing it
// only hides it.
class AboutView : public QWidget {
public:
    explicit AboutView(Application& app);
    void Sync();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    AboutPresenter presenter_;
    QLabel* title_;
    QFrame* panel_;
    QLabel* credits_;
    FrameCentring centring_{*this};
};

}  // namespace vp::ui
