#pragma once

#include "NativeWindow.h"
#include "core/Application.h"
#include "core/Timer.h"

namespace vp::win32ui {

// Runs the model's timers as system timers of a message-only window on the GUI thread, each tick
// through the application's guard. A modal loop (the error box) dispatches them too.
class Win32TimerHost : public NativeWindow, public ITimerHost {
public:
    explicit Win32TimerHost(Application& app);
    // The model's timers must not keep pointing at a host that is gone.
    ~Win32TimerHost() override;
    void TimerChanged(Timer& timer) override;

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    Application& app_;
};

}  // namespace vp::win32ui
