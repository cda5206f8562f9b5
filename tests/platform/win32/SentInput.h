#pragma once

#include <windows.h>

#include <vector>

namespace vp::test {

// What SendInput takes to press or release a button or key; `extended` marks a key as the
// right-hand one of its kind.
inline INPUT InputOf(int code, bool up, bool extended = false) {
    INPUT in{};
    switch (code) {
        case VK_LBUTTON:
            in.type = INPUT_MOUSE;
            in.mi.dwFlags = up ? MOUSEEVENTF_LEFTUP : MOUSEEVENTF_LEFTDOWN;
            break;
        case VK_RBUTTON:
            in.type = INPUT_MOUSE;
            in.mi.dwFlags = up ? MOUSEEVENTF_RIGHTUP : MOUSEEVENTF_RIGHTDOWN;
            break;
        case VK_MBUTTON:
            in.type = INPUT_MOUSE;
            in.mi.dwFlags = up ? MOUSEEVENTF_MIDDLEUP : MOUSEEVENTF_MIDDLEDOWN;
            break;
        default:
            in.type = INPUT_KEYBOARD;
            in.ki.wVk = static_cast<WORD>(code);
            in.ki.dwFlags = (up ? KEYEVENTF_KEYUP : 0) | (extended ? KEYEVENTF_EXTENDEDKEY : 0);
    }
    return in;
}

struct SentKey {
    int code;
    bool extended = false;
};

// Every press, then every release, in one SendInput call: over before anyone could look at the
// key state. Returns how many of the events went in.
inline UINT Tap(const std::vector<SentKey>& keys) {
    std::vector<INPUT> inputs;
    for (const SentKey& k : keys) inputs.push_back(InputOf(k.code, false, k.extended));
    for (const SentKey& k : keys) inputs.push_back(InputOf(k.code, true, k.extended));
    return ::SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

}  // namespace vp::test
