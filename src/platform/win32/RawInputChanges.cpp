#include "platform/win32/RawInputChanges.h"

namespace vp {

namespace {

// The scan code of the right Shift key; the left one's is 0x2A.
constexpr USHORT kRightShiftScanCode = 0x36;

void Set(InputChanges& changes, int code, bool down) {
    if (code <= 0 || code > 254) return;  // 255: no key, as some keyboards report
    (down ? changes.pressed : changes.released).set(static_cast<std::size_t>(code));
}

void AddKey(const RAWKEYBOARD& key, InputChanges& changes) {
    const bool down = (key.Flags & RI_KEY_BREAK) == 0;
    const bool e0 = (key.Flags & RI_KEY_E0) != 0;
    const int vk = key.VKey;
    switch (vk) {
        case VK_SHIFT:
        case VK_LSHIFT:
        case VK_RSHIFT:
            // The keyboard itself wraps some keys (the arrows, Print Screen) in Shift presses
            // marked E0 that no one typed; the key state leaves them out too.
            if (e0) return;
            Set(changes, VK_SHIFT, down);
            Set(changes,
                vk == VK_RSHIFT || (vk == VK_SHIFT && key.MakeCode == kRightShiftScanCode)
                    ? VK_RSHIFT
                    : VK_LSHIFT,
                down);
            return;
        case VK_CONTROL:
        case VK_LCONTROL:
        case VK_RCONTROL:
            Set(changes, VK_CONTROL, down);
            Set(changes, vk == VK_RCONTROL || (vk == VK_CONTROL && e0) ? VK_RCONTROL : VK_LCONTROL,
                down);
            return;
        case VK_MENU:
        case VK_LMENU:
        case VK_RMENU:
            Set(changes, VK_MENU, down);
            Set(changes, vk == VK_RMENU || (vk == VK_MENU && e0) ? VK_RMENU : VK_LMENU, down);
            return;
        default:
            Set(changes, vk, down);
    }
}

void AddButtons(const RAWMOUSE& mouse, InputChanges& changes) {
    struct Button {
        USHORT down;
        USHORT up;
        int code;
    };
    static constexpr Button kButtons[] = {
        {RI_MOUSE_LEFT_BUTTON_DOWN, RI_MOUSE_LEFT_BUTTON_UP, VK_LBUTTON},
        {RI_MOUSE_RIGHT_BUTTON_DOWN, RI_MOUSE_RIGHT_BUTTON_UP, VK_RBUTTON},
        {RI_MOUSE_MIDDLE_BUTTON_DOWN, RI_MOUSE_MIDDLE_BUTTON_UP, VK_MBUTTON},
        {RI_MOUSE_BUTTON_4_DOWN, RI_MOUSE_BUTTON_4_UP, VK_XBUTTON1},
        {RI_MOUSE_BUTTON_5_DOWN, RI_MOUSE_BUTTON_5_UP, VK_XBUTTON2},
    };
    for (const Button& b : kButtons) {
        if (mouse.usButtonFlags & b.down) Set(changes, b.code, true);
        if (mouse.usButtonFlags & b.up) Set(changes, b.code, false);
    }
}

}  // namespace

void AddRawInput(const RAWINPUT& input, InputChanges& changes) {
    if (input.header.dwType == RIM_TYPEKEYBOARD)
        AddKey(input.data.keyboard, changes);
    else if (input.header.dwType == RIM_TYPEMOUSE)
        AddButtons(input.data.mouse, changes);
}

bool RawInputMoves(const RAWINPUT& input) {
    if (input.header.dwType != RIM_TYPEMOUSE) return false;
    const RAWMOUSE& mouse = input.data.mouse;
    return (mouse.usFlags & MOUSE_MOVE_ABSOLUTE) != 0 || mouse.lLastX != 0 || mouse.lLastY != 0;
}

}  // namespace vp
