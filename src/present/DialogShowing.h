#pragma once

#include "core/ScreenRect.h"

namespace vp {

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
