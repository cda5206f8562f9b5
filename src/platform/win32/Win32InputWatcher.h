#pragma once

#include <windows.h>

#include <functional>

#include "core/WakeSource.h"
#include "platform/win32/MessageWindow.h"
#include "platform/win32/Win32KeyInput.h"

namespace vp {

// News of keys and buttons going down or up, and of the pointer moving, from the raw input the
// key input hears. There is no descriptor: the news comes as a window message on the GUI thread,
// which calls the ready handler.
//
// Raw input reports every mouse's motion, but not the pointer moved by another program
// (SetCursorPos), by touch or by a pen. While the pointer's news is wanted, a slow check of the
// pointer's place catches those: a move shows within kSlowCheckMs, and the follow tick, awake
// again, follows on from there.
// WORKAROUND(Wine): the X server's pointer moves reach no Wine program unless over one of its
// windows, so under Wine the slow check is what sees them.
class Win32InputWatcher final : public IWakeSource {
public:
    static constexpr UINT kSlowCheckMs = 400;

    explicit Win32InputWatcher(Win32KeyInput& input);
    ~Win32InputWatcher() override;
    Win32InputWatcher(const Win32InputWatcher&) = delete;
    Win32InputWatcher& operator=(const Win32InputWatcher&) = delete;

    int Fd() const override { return -1; }
    unsigned Covers() const override;
    unsigned Drain() override;
    // Listens to the pointer, and checks it slowly, only while its news is wanted.
    void Want(unsigned reasons) override;
    void SetReadyHandler(std::function<void()> handler) override { ready_ = std::move(handler); }

private:
    void Tell(unsigned news);
    bool OnMessage(UINT message);

    Win32KeyInput& input_;
    unsigned news_ = kWakeNone;
    bool pointerWanted_ = false;
    bool checking_ = false;
    // Where the pointer was at the last check.
    POINT seen_{};
    std::function<void()> ready_;
    // Last, so that everything its messages reach exists first and is still there at its end.
    MessageWindow window_;
};

}  // namespace vp
