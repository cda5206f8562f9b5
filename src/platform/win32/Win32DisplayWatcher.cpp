#include "platform/win32/Win32DisplayWatcher.h"

#include <utility>

namespace vp {

Win32DisplayWatcher::Win32DisplayWatcher()
    : window_(
          [this](UINT message, WPARAM, LPARAM, LRESULT&) {
              if (message == WM_DISPLAYCHANGE) {
                  news_ = true;
                  if (ready_) ready_();
              }
              // Handled or not, DefWindowProc gets it too.
              return false;
          },
          MessageWindow::Kind::kHiddenTopLevel) {}

unsigned Win32DisplayWatcher::Covers() const {
    return window_.Handle() ? kWakeMonitors : kWakeNone;
}

unsigned Win32DisplayWatcher::Drain() {
    return std::exchange(news_, false) ? kWakePointer | kWakeMonitors : kWakeNone;
}

}  // namespace vp
