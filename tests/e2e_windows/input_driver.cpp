// A helper for the end-to-end tests, run under Wine beside the program:
//   input_driver press NAME...     holds buttons or keys through SendInput
//   input_driver release NAME...   lets them go
//   input_driver tap NAME...       presses them all and lets them all go in one SendInput call,
//                                  over before anyone could look at the key state
//   input_driver hold MS NAME...   presses them, waits MS milliseconds and lets them go
//   input_driver controls TITLE    lists the child windows of the top-level window TITLE:
//                                  class, text, screen rectangle, visibility and, for a check
//                                  box, 1 when ticked and 0 when not (else -1), one per line,
//                                  tab-separated
//   input_driver tooltips          lists the visible tooltip windows the same way
//   input_driver topmost TITLE     prints 1 when the top-level window TITLE stays on top, else 0
//   input_driver focus             prints the window that has the keyboard focus, as controls
//                                  lists a window, or nothing when no window has it
//   input_driver zorder            prints the titles of the visible top-level windows, the
//                                  topmost first, one per line
//   input_driver lockfile MS PATH MARK  opens the file PATH without sharing it, as a program that
//                                  holds it in use, makes the file MARK once it holds it, and
//                                  lets it go after MS milliseconds
// NAME is left, right, middle, ctrl, shift, alt or a virtual-key code in decimal.
// WORKAROUND(Wine): input sent here reaches the system's global key state, which input from the X
// server only does while a Wine window has the pointer or the focus.
#include <windows.h>
// After windows.h, which it builds on.
#include <commctrl.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// What SendInput takes to press or release one button or key; false for an unknown name.
bool InputOf(const std::string& name, bool down, INPUT& in) {
    in = INPUT{};
    if (name == "left" || name == "right" || name == "middle") {
        in.type = INPUT_MOUSE;
        if (name == "left") in.mi.dwFlags = down ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP;
        if (name == "right") in.mi.dwFlags = down ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_RIGHTUP;
        if (name == "middle") in.mi.dwFlags = down ? MOUSEEVENTF_MIDDLEDOWN : MOUSEEVENTF_MIDDLEUP;
        return true;
    }
    in.type = INPUT_KEYBOARD;
    WORD vk = 0;
    if (name == "ctrl")
        vk = VK_CONTROL;
    else if (name == "shift")
        vk = VK_SHIFT;
    else if (name == "alt")
        vk = VK_MENU;
    else
        vk = static_cast<WORD>(std::strtol(name.c_str(), nullptr, 10));
    if (vk == 0) return false;
    in.ki.wVk = vk;
    in.ki.wScan = static_cast<WORD>(::MapVirtualKeyA(vk, MAPVK_VK_TO_VSC));
    in.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
    return true;
}

// Presses (or releases) every named input, in one SendInput call per input.
bool SendEach(char** names, int count, bool down) {
    for (int i = 0; i < count; ++i) {
        INPUT in;
        if (!InputOf(names[i], down, in) || ::SendInput(1, &in, sizeof in) != 1) return false;
    }
    return true;
}

// All the presses, then all the releases, in one call.
bool Tap(char** names, int count) {
    std::vector<INPUT> inputs(static_cast<std::size_t>(2 * count));
    for (int i = 0; i < count; ++i)
        if (!InputOf(names[i], true, inputs[static_cast<std::size_t>(i)]) ||
            !InputOf(names[i], false, inputs[static_cast<std::size_t>(count + i)]))
            return false;
    return ::SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT)) ==
           inputs.size();
}

BOOL CALLBACK PrintChild(HWND hwnd, LPARAM) {
    char cls[64] = {}, text[2048] = {};  // an error box names two folders
    ::GetClassNameA(hwnd, cls, sizeof cls);
    // WM_GETTEXT, not GetWindowText: across processes only the message gives an edit box's text.
    ::SendMessageA(hwnd, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
    // One line a window: line breaks and tabs in the text are written as \n, \r and a blank.
    std::string escaped;
    for (const char* c = text; *c; ++c) {
        if (*c == '\n')
            escaped += "\\n";
        else if (*c == '\r')
            escaped += "\\r";
        else
            escaped += *c == '\t' ? ' ' : *c;
    }
    RECT r{};
    ::GetWindowRect(hwnd, &r);
    const LONG type = ::GetWindowLongA(hwnd, GWL_STYLE) & BS_TYPEMASK;
    const bool checkBox =
        lstrcmpiA(cls, "Button") == 0 && (type == BS_CHECKBOX || type == BS_AUTOCHECKBOX);
    const int checked =
        checkBox ? (::SendMessageA(hwnd, BM_GETCHECK, 0, 0) == BST_CHECKED ? 1 : 0) : -1;
    std::printf("%s\t%s\t%ld\t%ld\t%ld\t%ld\t%d\t%d\n", cls, escaped.c_str(), r.left, r.top,
                r.right, r.bottom, ::IsWindowVisible(hwnd) ? 1 : 0, checked);
    return TRUE;
}

BOOL CALLBACK PrintTitle(HWND hwnd, LPARAM) {
    char text[256] = {};
    if (::IsWindowVisible(hwnd) && ::GetWindowTextA(hwnd, text, sizeof text) > 0)
        std::printf("%s\n", text);
    return TRUE;
}

BOOL CALLBACK PrintTooltip(HWND hwnd, LPARAM) {
    char cls[64] = {};
    ::GetClassNameA(hwnd, cls, sizeof cls);
    if (lstrcmpiA(cls, TOOLTIPS_CLASSA) == 0 && ::IsWindowVisible(hwnd)) PrintChild(hwnd, 0);
    return TRUE;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(
            stderr,
            "usage: input_driver press|release|tap NAME... | hold MS NAME... | controls TITLE | "
            "tooltips | topmost TITLE | focus | zorder | lockfile MS PATH MARK\n");
        return 2;
    }
    const std::string command = argv[1];
    if (command == "tooltips") {
        ::EnumWindows(PrintTooltip, 0);
        return 0;
    }
    if (command == "focus") {
        // The focus belongs to the thread of the foreground window, in whichever process.
        GUITHREADINFO info{};
        info.cbSize = sizeof info;
        if (::GetGUIThreadInfo(0, &info) && info.hwndFocus) PrintChild(info.hwndFocus, 0);
        return 0;
    }
    if (command == "zorder") {
        ::EnumWindows(PrintTitle, 0);
        return 0;
    }
    if (command == "topmost" && argc == 3) {
        HWND window = ::FindWindowA(nullptr, argv[2]);
        if (!window) return 1;
        std::printf("%d\n", (::GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_TOPMOST) ? 1 : 0);
        return 0;
    }
    if (command == "controls" && argc == 3) {
        HWND window = ::FindWindowA(nullptr, argv[2]);
        if (!window) return 1;
        RECT client{};
        ::GetClientRect(window, &client);
        POINT origin{0, 0};
        ::ClientToScreen(window, &origin);
        std::printf("client\t\t%ld\t%ld\t%ld\t%ld\t1\t-1\n", origin.x, origin.y,
                    origin.x + client.right, origin.y + client.bottom);
        ::EnumChildWindows(window, PrintChild, 0);
        return 0;
    }
    if (command == "press" || command == "release")
        return SendEach(argv + 2, argc - 2, command == "press") ? 0 : 1;
    if (command == "tap") return Tap(argv + 2, argc - 2) ? 0 : 1;
    if (command == "hold" && argc >= 4) {
        if (!SendEach(argv + 3, argc - 3, true)) return 1;
        ::Sleep(static_cast<DWORD>(std::strtoul(argv[2], nullptr, 10)));
        return SendEach(argv + 3, argc - 3, false) ? 0 : 1;
    }
    if (command == "lockfile" && argc == 5) {
        HANDLE file = ::CreateFileA(argv[3], GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) return 1;
        HANDLE mark = ::CreateFileA(argv[4], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
        if (mark != INVALID_HANDLE_VALUE) ::CloseHandle(mark);
        ::Sleep(static_cast<DWORD>(std::strtoul(argv[2], nullptr, 10)));
        ::CloseHandle(file);
        return 0;
    }
    return 2;
}
