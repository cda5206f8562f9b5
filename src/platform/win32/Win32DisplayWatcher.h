#pragma once

#include <functional>

#include "core/WakeSource.h"
#include "platform/win32/MessageWindow.h"

namespace vp {

// News of the displays: a monitor added or removed, or set to another size or place. Windows sends
// WM_DISPLAYCHANGE to every top-level window, so a hidden one of its own hears it on the thread
// that made the watcher, which calls the ready handler. There is no descriptor.
class Win32DisplayWatcher final : public IWakeSource {
public:
    Win32DisplayWatcher();
    Win32DisplayWatcher(const Win32DisplayWatcher&) = delete;
    Win32DisplayWatcher& operator=(const Win32DisplayWatcher&) = delete;

    int Fd() const override { return -1; }
    // kWakeMonitors while its window exists.
    unsigned Covers() const override;
    // kWakeMonitors with kWakePointer after a display change.
    unsigned Drain() override;
    void SetReadyHandler(std::function<void()> handler) override { ready_ = std::move(handler); }

private:
    bool news_ = false;
    std::function<void()> ready_;
    // Last, so that what its messages reach exists first.
    MessageWindow window_;
};

}  // namespace vp
