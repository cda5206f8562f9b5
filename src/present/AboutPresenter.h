#pragma once

#include "DialogFont.h"
#include "DialogScale.h"
#include "DialogShowing.h"
#include "ShownControl.h"
#include "core/AboutWindow.h"
#include "core/Application.h"

namespace vp {

// The About window as both toolkits show it: its window (title, size, frame, stay-on-top), where
// its title, panel and credits go at a scale, when it shows (centred the first time) and its
// close.
class AboutPresenter {
public:
    struct Layout {
        // Labels take the size of their text; only their corners are laid out.
        ClientRect title;
        ClientRect panel;
        bool panelVisible = true;
        ClientRect credits;         // in the window
        ClientRect creditsInPanel;  // the same in the panel
    };

    // The model must outlive the presenter.
    explicit AboutPresenter(Application& app) : app_(app), form_(app.About()) {}

    const AboutWindow& Form() const { return form_; }
    // The window as the model has it, at a scale. Nothing of it changes while the program runs: a
    // view makes it once and sizes it again only at another scale.
    ShownWindow Window(DialogScale scale = {}) const { return ShownWindow::Of(form_, scale); }
    Layout LayOut(DialogScale scale = {}) const;
    // The credits are in the dialogs' font, as the Settings window's text.
    static FontSpec CreditsFont() { return DialogFont(); }

    // It comes up in the middle of the screen the first time, and where the user left it after.
    DialogShowing::Step SyncShowing() { return showing_.Sync(form_.Visible, true); }
    // The close button, or Esc: the model closes the window; the view keeps it for next time.
    void Closed() {
        app_.Dispatch([this] { form_.Close(); });
    }

private:
    Application& app_;
    AboutWindow& form_;
    DialogShowing showing_;
};

}  // namespace vp
