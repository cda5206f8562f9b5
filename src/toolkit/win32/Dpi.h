#pragma once

#include <windows.h>

namespace vp::ui {

// The forms are designed in pixels at 96 DPI, the Windows default.
constexpr UINT kDesignDpi = 96;

// Declares the program aware of each monitor's DPI, before any window exists: Windows then
// neither stretches the overlay's pictures nor blurs the dialogs, which scale themselves.
void DeclarePerMonitorDpiAwareness();

// The DPI of the monitor the window is on (96 where the system cannot tell).
UINT DpiOf(HWND window);

// A designed length at the given DPI.
inline int Scaled(int designed, UINT dpi) {
    return ::MulDiv(designed, static_cast<int>(dpi), static_cast<int>(kDesignDpi));
}

// The window rectangle around a client rectangle, with the frame at the given DPI.
void AdjustWindowRectForDpi(RECT& rect, DWORD style, DWORD exStyle, UINT dpi);

// The system's font for message boxes and dialogs at the given DPI, as the component library uses
// by default; kept for the program's run.
HFONT DialogFont(UINT dpi);

}  // namespace vp::ui
