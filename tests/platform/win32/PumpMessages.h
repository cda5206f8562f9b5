#pragma once

#include <windows.h>

#include <functional>

namespace vp::test {

// Dispatches this thread's messages until `done` holds or `timeoutMs` have passed; returns
// whether it held. News from the Win32 services arrives as messages, so a test waits this way.
inline bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs = 5000) {
    const ULONGLONG end = ::GetTickCount64() + timeoutMs;
    for (;;) {
        MSG msg;
        while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
        }
        if (done && done()) return true;
        const ULONGLONG now = ::GetTickCount64();
        if (now >= end) return false;
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(end - now), QS_ALLINPUT);
    }
}

// Dispatches this thread's messages for a while.
inline void PumpFor(DWORD ms) {
    PumpUntil(nullptr, ms);
}

}  // namespace vp::test
