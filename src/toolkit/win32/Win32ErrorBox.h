#pragma once

#include <windows.h>

#include <vector>

#include "core/Platform.h"

namespace vp::ui {

// The application's error box: the error icon, OK and Cancel, in front of every window of the
// program. It is owned by the program's active window, or else by the first visible window added
// here, so that it opens above that window (its owner's own topmost style does not lift an
// unowned box above it) and Esc reaches the box rather than a window that hides it.
class Win32ErrorBox final : public IErrorBox {
public:
    void AddOwner(HWND window) { owners_.push_back(window); }
    bool Show(const std::string& title, const std::string& text) override;

private:
    HWND Owner() const;
    std::vector<HWND> owners_;
};

}  // namespace vp::ui
