#include "platform/win32/Win32KeyInput.h"

#include <windows.h>

#include <utility>

#include "platform/win32/RawInputChanges.h"
#include "platform/win32/Win32Monitors.h"

namespace vp {

namespace {

// HID usage page and usages of the generic desktop controls.
constexpr USHORT kGenericDesktop = 0x01;
constexpr USHORT kMouse = 0x02;
constexpr USHORT kKeyboard = 0x06;

}  // namespace

Win32KeyInput::Win32KeyInput()
    : window_([this](UINT message, WPARAM wParam, LPARAM lParam, LRESULT&) {
          return OnMessage(message, wParam, lParam);
      }) {
    if (!window_.Handle()) return;
    // Input sink: the reports come whichever program is in the foreground.
    const RAWINPUTDEVICE devices[] = {
        {kGenericDesktop, kMouse, RIDEV_INPUTSINK, window_.Handle()},
        {kGenericDesktop, kKeyboard, RIDEV_INPUTSINK, window_.Handle()},
    };
    hearing_ = ::RegisterRawInputDevices(devices, 2, sizeof devices[0]) != FALSE;
}

Win32KeyInput::~Win32KeyInput() {
    if (!hearing_) return;
    const RAWINPUTDEVICE devices[] = {
        {kGenericDesktop, kMouse, RIDEV_REMOVE, nullptr},
        {kGenericDesktop, kKeyboard, RIDEV_REMOVE, nullptr},
    };
    ::RegisterRawInputDevices(devices, 2, sizeof devices[0]);
}

bool Win32KeyInput::OnMessage(UINT message, WPARAM, LPARAM lParam) {
    if (message != WM_INPUT) return false;
    RAWINPUT input;
    UINT size = sizeof input;
    // Keyboard and mouse reports fit; a larger one is no keyboard's or mouse's.
    if (::GetRawInputData(reinterpret_cast<HRAWINPUT>(lParam), RID_INPUT, &input, &size,
                          sizeof(RAWINPUTHEADER)) == static_cast<UINT>(-1))
        return false;
    if (moved_ && RawInputMoves(input)) moved_();
    InputChanges report;
    AddRawInput(input, report);
    if (!report.Any()) return false;
    heard_.pressed |= report.pressed;
    heard_.released |= report.released;
    if (listener_) listener_();
    // DefWindowProc still has to free the report.
    return false;
}

InputChanges Win32KeyInput::TakeInputChanges() {
    return std::exchange(heard_, {});
}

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

bool Win32KeyInput::MonitorAt(int x, int y, ScreenRect& monitor) {
    return Win32MonitorAt(x, y, monitor);
}

int Win32KeyInput::RefreshRateAt(int x, int y) {
    return Win32RefreshRateAt(x, y);
}

}  // namespace vp
