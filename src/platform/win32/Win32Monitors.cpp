#include "platform/win32/Win32Monitors.h"

#include <windows.h>

namespace vp {

bool Win32MonitorAt(int x, int y, ScreenRect& monitor) {
    const HMONITOR handle = ::MonitorFromPoint(POINT{x, y}, MONITOR_DEFAULTTONEAREST);
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (!handle || !::GetMonitorInfoW(handle, &info)) return false;
    // The whole monitor, not its work area: clicks on the task bar are to show too.
    const RECT& r = info.rcMonitor;
    monitor = {static_cast<int>(r.left), static_cast<int>(r.top),
               static_cast<int>(r.right - r.left), static_cast<int>(r.bottom - r.top)};
    return true;
}

int Win32RefreshRateAt(int x, int y) {
    const HMONITOR handle = ::MonitorFromPoint(POINT{x, y}, MONITOR_DEFAULTTONEAREST);
    MONITORINFOEXW info{};
    info.cbSize = sizeof info;
    if (!handle || !::GetMonitorInfoW(handle, &info)) return 0;
    DEVMODEW mode{};
    mode.dmSize = sizeof mode;
    if (!::EnumDisplaySettingsW(info.szDevice, ENUM_CURRENT_SETTINGS, &mode)) return 0;
    return mode.dmDisplayFrequency > 1 ? static_cast<int>(mode.dmDisplayFrequency) : 0;
}

}  // namespace vp
