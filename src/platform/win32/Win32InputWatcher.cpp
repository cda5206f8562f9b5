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

// The watched buttons and modifiers are virtual keys, which mean the same in every layout: no
// layout change ever needs telling.
unsigned Win32InputWatcher::Covers() const {
    return input_.Hearing() ? kWakeKeys | kWakePress | kWakeLayout : kWakeNone;
}

unsigned Win32InputWatcher::Drain() {
    return std::exchange(news_, false) ? kWakeKeys | kWakePress : kWakeNone;
}

}  // namespace vp
