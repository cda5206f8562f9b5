#pragma once

#include <QFrame>
#include <QLabel>
#include <QWidget>

#include "core/Application.h"
#include "present/AboutPresenter.h"
#include "toolkit/qt/FrameCentring.h"

namespace vp::ui {

// The About window: its frame, stacking and layout as the presenter says; closing it only hides
// it.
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
