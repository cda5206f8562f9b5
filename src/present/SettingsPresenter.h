#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "DialogScale.h"
#include "DialogShowing.h"
#include "ShownControl.h"
#include "TextMeasure.h"
#include "core/Application.h"
#include "core/SettingsWindow.h"

namespace vp {

// The Settings window as both toolkits show it: its controls as the views are to show them, laid
// out from the model, what changed since the view last applied them, and what the user does, fed
// back into the model under the application's guard. A view only creates one widget per shown
// control and applies the changes.
class SettingsPresenter {
public:
    using Shown = ShownControl;
    using ShownWindow = vp::ShownWindow;

    // What a sync may have to bring in line of the window. Its frame is made once, with it.
    using WindowFields = unsigned;
    static constexpr WindowFields kTitle = 1;
    static constexpr WindowFields kClientSize = 2;
    static constexpr WindowFields kStayOnTop = 4;

    struct ControlChange {
        std::size_t index;
        Shown::Fields fields;
        friend bool operator==(const ControlChange&, const ControlChange&) = default;
    };
    struct Changes {
        WindowFields window = 0;
        std::vector<ControlChange> controls;
    };

    // What a scroll bar reports the user asked for.
    enum class ScrollRequest { kLineLess, kLineMore, kPageLess, kPageMore, kToMin, kToMax, kTrack };

    // The model and the measure must outlive the presenter. The controls are laid out at once, so
    // the measure is asked already.
    SettingsPresenter(Application& app, const TextMeasure& measure);

    const std::vector<Shown>& Controls() const { return shown_; }
    const ShownWindow& Window() const { return window_; }

    // Lays the window out from the model again and returns what differs from what the view last
    // applied, which the view then applies. The first update sends everything.
    Changes Update();
    // The window moved to another pixel density, or the toolkit's font changed: everything is
    // measured and placed again at the next update.
    void SetScale(DialogScale scale);
    void PlaceAgain();

    // The user typed in an edit box, which shows the text already. The text reaches the model at
    // once (no handler runs: the Set buttons read it); a sync never puts back what the model held.
    void Edited(std::size_t control, const std::string& text);
    // A scroll bar that waits to be moved (the sync moves it to where the model went).
    void Scrolled(std::size_t control, ScrollRequest request, int trackPosition = 0);
    // A scroll bar that moved itself, by the line and page steps it was given or with its thumb.
    void ScrolledTo(std::size_t control, int position);
    // A button: the edit boxes' texts as they are now, `editText(index)`, reach the model before
    // the button's handler runs, so that typing is never lost to a missed notice.
    void Clicked(std::size_t control, const std::function<std::string(std::size_t)>& editText);
    // A check box clicked: the model turns it; the sync shows the model's state, whatever the
    // toolkit's box did by itself.
    void Toggled(std::size_t control);
    // The window's close button: the model closes the window (its handler runs); the view hides
    // it, keeping its widgets.
    void Closed();
    // The keys a window of controls answers itself, as a dialog does.
    enum class Key { kEnter, kEscape };
    // A key the focused control (`focus`, an index of Controls(), or none) left to the window.
    // Enter in an edit box clicks its group's Set button, edit texts first, as Clicked does; Esc
    // closes the window as its close button does. False when the key does nothing here.
    bool KeyPressed(Key key, std::optional<std::size_t> focus,
                    const std::function<std::string(std::size_t)>& editText);
    // Whether the view shows, hides or centres and shows the window now.
    DialogShowing::Step SyncShowing() {
        return showing_.Sync(form_.Visible, form_.CentreOnFirstShow);
    }

private:
    void Layout();
    // Where a container's client area starts in the window.
    ClientRect ClientOrigin(int container);
    // The text's size, measured once for each text until the font or the scale changes: the views
    // sync after every tick.
    TextExtent Measured(const std::string& text);

    Application& app_;
    SettingsWindow& form_;
    const TextMeasure& measure_;
    std::map<std::string, TextExtent> measured_;
    DialogScale scale_;
    std::vector<Shown> shown_;
    ShownWindow window_;
    // What the view shows, and what must be sent again whatever it shows.
    std::vector<Shown> applied_;
    std::vector<Shown::Fields> resend_;
    ShownWindow appliedWindow_;
    WindowFields resendWindow_ = kTitle | kClientSize | kStayOnTop;
    DialogShowing showing_;
};

}  // namespace vp
