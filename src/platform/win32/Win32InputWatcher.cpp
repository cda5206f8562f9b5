#include "platform/win32/Win32InputWatcher.h"

#include <utility>

namespace vp {

namespace {

constexpr UINT_PTR kSlowCheck = 1;

}  // namespace

Win32InputWatcher::Win32InputWatcher(Win32KeyInput& input)
    : input_(input),
      window_([this](UINT message, WPARAM, LPARAM, LRESULT&) { return OnMessage(message); }) {
    input_.SetHeardListener([this] { Tell(kWakeKeys | kWakePress); });
    input_.SetMovedListener([this] {
        if (pointerWanted_) Tell(kWakePointer);
    });
}

Win32InputWatcher::~Win32InputWatcher() {
    input_.SetHeardListener(nullptr);
    input_.SetMovedListener(nullptr);
    if (checking_) ::KillTimer(window_.Handle(), kSlowCheck);
}

// The watched buttons and modifiers are virtual keys, which mean the same in every layout: no
// layout change ever needs telling.
unsigned Win32InputWatcher::Covers() const {
    if (!input_.Hearing()) return kWakeNone;
    return kWakeKeys | kWakePress | kWakeLayout | (window_.Handle() ? kWakePointer : kWakeNone);
}

unsigned Win32InputWatcher::Drain() {
    return std::exchange(news_, kWakeNone);
}

void Win32InputWatcher::Want(unsigned reasons) {
    pointerWanted_ = (reasons & kWakePointer) != 0;
    if (pointerWanted_ == checking_ || !window_.Handle()) return;
    if (pointerWanted_) {
        // From where it is now: the tick that found nothing changed looked after this.
        if (!::GetCursorPos(&seen_)) seen_ = {};
        checking_ = ::SetTimer(window_.Handle(), kSlowCheck, kSlowCheckMs, nullptr) != 0;
    } else {
        ::KillTimer(window_.Handle(), kSlowCheck);
        checking_ = false;
    }
}

void Win32InputWatcher::Tell(unsigned news) {
    news_ |= news;
    if (ready_) ready_();
}

bool Win32InputWatcher::OnMessage(UINT message) {
    if (message != WM_TIMER) return false;
    POINT now;
    if (pointerWanted_ && ::GetCursorPos(&now) && (now.x != seen_.x || now.y != seen_.y)) {
        seen_ = now;
        Tell(kWakePointer);
    }
    return true;
}

}  // namespace vp
