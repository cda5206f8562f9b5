#pragma once

#include <QWidget>
#include <vector>

#include "core/Application.h"
#include "present/SettingsPresenter.h"
#include "present/TextMeasure.h"
#include "toolkit/qt/FrameCentring.h"

namespace vp::ui {

// The Settings window on screen: one Qt widget per control the presenter lays out, each named as
// its model control. What the user does goes to the presenter; what the model changes comes back
// through Sync() without running a handler again.
class SettingsView : public QWidget, private TextMeasure {
public:
    explicit SettingsView(Application& app);

    // Brings the widgets and the window in line with the model, touching only what changed.
    void Sync();

protected:
    void closeEvent(QCloseEvent* event) override;
    // Esc, which the controls leave to the window.
    void keyPressEvent(QKeyEvent* event) override;

private:
    TextExtent Measure(const std::string& text) const override;
    void Build();
    void Apply(const SettingsPresenter::Changes& changes);
    void ApplyToControl(std::size_t index, ShownControl::Fields fields);
    // The text an edit box shows now.
    std::string EditText(std::size_t index) const;

    SettingsPresenter presenter_;
    std::vector<QWidget*> widgets_;  // one per shown control
    FrameCentring centring_{*this};
};

}  // namespace vp::ui
