#pragma once

#include <string>

#include "DialogScale.h"
#include "core/Form.h"
#include "core/ScreenRect.h"

namespace vp {

// A dialog's own window as its view is to make it, from the model's form at a scale.
struct ShownWindow {
    std::string name;
    std::string title;
    int clientWidth = 0;
    int clientHeight = 0;
    bool stayOnTop = false;
    // kDialog: a dialog's frame, fixed in size, with a title bar and a close button only;
    // kSizeable: a window's frame that the user may size, minimise and maximise; kNone: none.
    BorderStyle frame = BorderStyle::kSizeable;

    static ShownWindow Of(const Form& form, DialogScale scale) {
        return {form.Name(),
                form.Caption,
                scale(form.Width),
                scale(form.Height),
                form.Style == FormStyle::kStayOnTop,
                form.Border};
    }
};

// When a dialog shows, hides and is centred. It comes up in the middle of the screen the first time
// it shows, when its model asks for that; later it shows where the user left it.
class DialogShowing {
public:
    enum class Step { kNothing, kShow, kShowCentred, kHide };

    // What the view does to bring the window in line with the model's visibility.
    Step Sync(bool visible, bool centreOnFirstShow) {
        if (visible == shown_) return Step::kNothing;
        shown_ = visible;
        if (!visible) return Step::kHide;
        const bool first = !shownBefore_;
        shownBefore_ = true;
        return first && centreOnFirstShow ? Step::kShowCentred : Step::kShow;
    }
    // Where a window goes to be centred: its frame, title bar and borders included, in the middle
    // of the screen, as a user sees it.
    static ScreenRect Centred(const ScreenRect& screen, int frameWidth, int frameHeight) {
        return CentredIn(screen, frameWidth, frameHeight);
    }

private:
    bool shown_ = false;
    bool shownBefore_ = false;
};

}  // namespace vp
