// A helper for the end-to-end tests, run under Wine: a plain window that notes the presses of the
// left button it gets, to stand below the program's windows.
//   click_recorder LEFT TOP WIDTH HEIGHT
// shows the window there (neither topmost nor activated), prints "ready", then "press X Y" in
// screen coordinates for every press (both of a double-click) as it arrives, until it is ended.
#include <windows.h>
#include <windowsx.h>

#include <cstdio>
#include <cstdlib>

namespace {

LRESULT CALLBACK Recorder(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_LBUTTONDOWN) {
        POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        ::ClientToScreen(hwnd, &p);
        std::printf("press %ld %ld\n", p.x, p.y);
        std::fflush(stdout);
        return 0;
    }
    if (message == WM_DESTROY) ::PostQuitMessage(0);
    return ::DefWindowProcA(hwnd, message, wParam, lParam);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: click_recorder LEFT TOP WIDTH HEIGHT\n");
        return 2;
    }
    // Its place and size are the screen's pixels at any DPI.
    ::SetProcessDPIAware();
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = Recorder;
    windowClass.hbrBackground = static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH));
    windowClass.hCursor = ::LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));  // IDC_ARROW
    windowClass.lpszClassName = "ClickRecorder";
    ::RegisterClassA(&windowClass);
    HWND hwnd =
        ::CreateWindowExA(WS_EX_NOACTIVATE, windowClass.lpszClassName, "click recorder", WS_POPUP,
                          std::atoi(argv[1]), std::atoi(argv[2]), std::atoi(argv[3]),
                          std::atoi(argv[4]), nullptr, nullptr, nullptr, nullptr);
    if (!hwnd) return 1;
    ::ShowWindow(hwnd, SW_SHOWNOACTIVATE);
    ::UpdateWindow(hwnd);
    std::printf("ready\n");
    std::fflush(stdout);
    MSG message;
    while (::GetMessageA(&message, nullptr, 0, 0) > 0) {
        ::TranslateMessage(&message);
        ::DispatchMessageA(&message);
    }
    return 0;
}
