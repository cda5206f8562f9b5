#include "Dpi.h"

#include <map>

namespace vp::ui {

namespace {

// The DPI functions came with Windows 10 (1607, per-monitor version 2 with 1703); looked up at run
// time so that the program still starts, unscaled, on older systems.
template <typename Function>
Function* User32(const char* name) {
    static HMODULE user32 = ::GetModuleHandleA("user32.dll");
    return reinterpret_cast<Function*>(reinterpret_cast<void*>(::GetProcAddress(user32, name)));
}

}  // namespace

void DeclarePerMonitorDpiAwareness() {
    if (auto* set = User32<BOOL WINAPI(DPI_AWARENESS_CONTEXT)>("SetProcessDpiAwarenessContext")) {
        if (set(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2)) return;
        if (set(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE)) return;
    }
    ::SetProcessDPIAware();
}

UINT DpiOf(HWND window) {
    static auto* get = User32<UINT WINAPI(HWND)>("GetDpiForWindow");
    const UINT dpi = get ? get(window) : 0;
    return dpi ? dpi : kDesignDpi;
}

void AdjustWindowRectForDpi(RECT& rect, DWORD style, DWORD exStyle, UINT dpi) {
    static auto* adjust =
        User32<BOOL WINAPI(RECT*, DWORD, BOOL, DWORD, UINT)>("AdjustWindowRectExForDpi");
    if (!adjust || !adjust(&rect, style, FALSE, exStyle, dpi))
        ::AdjustWindowRectEx(&rect, style, FALSE, exStyle);
}

HFONT DialogFont(UINT dpi) {
    static std::map<UINT, HFONT> fonts;
    HFONT& font = fonts[dpi];
    if (font) return font;
    static auto* metricsFor =
        User32<BOOL WINAPI(UINT, UINT, void*, UINT, UINT)>("SystemParametersInfoForDpi");
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    if (metricsFor && metricsFor(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, dpi))
        return font = ::CreateFontIndirectW(&metrics.lfMessageFont);
    if (::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0))
        return font = ::CreateFontIndirectW(&metrics.lfMessageFont);
    return font = static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
}

}  // namespace vp::ui
