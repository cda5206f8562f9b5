#pragma once

#include <functional>

#include "core/WakeSource.h"
#include "platform/win32/Win32KeyInput.h"

namespace vp {

// News of keys and buttons going down or up, from the raw input the key input hears. There is no
// descriptor: the news comes as a window message on the GUI thread, which calls the ready handler.
//
// Pointer motion is not covered: SetCursorPos moves the pointer without any input report.
// WORKAROUND(Wine): the X server's pointer moves reach no Wine program unless over one of its
// windows.
class Win32InputWatcher final : public IWakeSource {
public:
    explicit Win32InputWatcher(Win32KeyInput& input);
    ~Win32InputWatcher() override;
    Win32InputWatcher(const Win32InputWatcher&) = delete;
    Win32InputWatcher& operator=(const Win32InputWatcher&) = delete;

    int Fd() const override { return -1; }
    unsigned Covers() const override;
    unsigned Drain() override;
    void SetReadyHandler(std::function<void()> handler) override { ready_ = std::move(handler); }

private:
    Win32KeyInput& input_;
    bool news_ = false;
    std::function<void()> ready_;
};

}  // namespace vp
