#include "platform/win32/Win32InputWatcher.h"

#include <utility>

namespace vp {

Win32InputWatcher::Win32InputWatcher(Win32KeyInput& input) : input_(input) {
    input_.SetHeardListener([this] {
        news_ = true;
        if (ready_) ready_();
    });
}

Win32InputWatcher::~Win32InputWatcher() {
    input_.SetHeardListener(nullptr);
}

unsigned Win32InputWatcher::Covers() const {
    return input_.Hearing() ? kWakeKeys | kWakePress : kWakeNone;
}

unsigned Win32InputWatcher::Drain() {
    return std::exchange(news_, false) ? kWakeKeys | kWakePress : kWakeNone;
}

}  // namespace vp
