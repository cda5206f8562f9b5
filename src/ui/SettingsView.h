#pragma once

#include <QWidget>
#include <string>
#include <vector>

#include "FrameCentring.h"
#include "core/Application.h"
#include "core/SettingsWindow.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;

namespace vp::ui {

// The Settings window on screen: real Qt widgets, each named and placed as its model control. What
// the user does goes through the model's setters under the application's guard; what the model
// changes comes back through Sync() without running a handler again.
class SettingsView : public QWidget {
public:
    explicit SettingsView(Application& app);

    // Brings the widgets and the window in line with the model, touching only what changed.
    void Sync();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void Build();
    void SyncControls();
    void CopyEditTexts();

    // What was last put on a widget, so that an unchanged model touches nothing.
    struct Placed {
        Control* control;
        QWidget* widget;
        QRect geometry;
        bool visible = true;
    };
    template <class Model, class Widget>
    struct Pair {
        Model* model;
        Widget* widget;
        std::string text;  // caption or text last applied
    };

    Application& app_;
    SettingsWindow& form_;
    std::vector<Placed> placed_;
    std::vector<Pair<GroupBox, QGroupBox>> groups_;
    std::vector<Pair<Label, QLabel>> labels_;
    std::vector<Pair<Edit, QLineEdit>> edits_;
    std::vector<Pair<ScrollBar, QScrollBar>> bars_;
    std::vector<Pair<Button, QPushButton>> buttons_;
    std::vector<Pair<CheckBox, QCheckBox>> checks_;
    std::string title_;
    int width_ = -1, height_ = -1;
    int onTop_ = -1;
    bool shownBefore_ = false;
    FrameCentring centring_{*this};
};

}  // namespace vp::ui
