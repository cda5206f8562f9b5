#pragma once

#include <QFrame>
#include <QLabel>
#include <QWidget>

#include "FrameCentring.h"
#include "core/AboutWindow.h"
#include "core/Application.h"

namespace vp::ui {

// The About window: a fixed dialog frame that stays on top; closing it only hides it.
class AboutView : public QWidget {
public:
    explicit AboutView(Application& app);
    void Sync();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    Application& app_;
    AboutWindow& form_;
    QLabel* title_;
    QFrame* panel_;
    QLabel* credits_;
    bool shownOnce_ = false;
    FrameCentring centring_{*this};
};

}  // namespace vp::ui
