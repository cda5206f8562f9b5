#include "platform/win32/Win32KeyInput.h"

#include <windows.h>

namespace vp {

bool Win32KeyInput::AsyncKeyDown(int code) {
    return (static_cast<std::uint16_t>(::GetAsyncKeyState(code)) & 0x8000u) != 0;
}

bool Win32KeyInput::KeyboardState(std::array<std::uint8_t, 256>& state) {
    return ::GetKeyboardState(state.data()) != FALSE;
}

std::string Win32KeyInput::SystemKeyName(int code) {
    const UINT scanCode = ::MapVirtualKeyA(static_cast<UINT>(code), MAPVK_VK_TO_VSC);
    const auto keyData = static_cast<LONG>((scanCode & 0xFFu) << 16);
    char name[32];
    const int length = ::GetKeyNameTextA(keyData, name, static_cast<int>(sizeof name));
    return length > 0 ? std::string(name, static_cast<std::size_t>(length)) : std::string();
}

bool Win32KeyInput::CursorPos(int& x, int& y) {
    POINT p;
    if (!::GetCursorPos(&p)) return false;
    x = static_cast<int>(p.x);
    y = static_cast<int>(p.y);
    return true;
}

}  // namespace vp
