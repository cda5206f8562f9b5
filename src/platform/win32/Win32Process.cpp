#include "platform/win32/Win32Process.h"

#include <windows.h>

#include <vector>

namespace vp {

PlatformRules Win32Rules() {
    // The program's own folder holds its pictures: started from elsewhere (a command prompt, a
    // shortcut without a working directory) it still finds them there.
    return PlatformRules{'\\', 4, "\r\n", "."};
}

std::string Win32Process::ExecutablePath() {
    // A path that does not fit is cut short and reported as filling the whole buffer: grow and
    // ask again.
    std::vector<char> buffer(MAX_PATH);
    for (;;) {
        const DWORD n =
            ::GetModuleFileNameA(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (n == 0) return {};
        if (n < buffer.size()) return std::string(buffer.data(), n);
        if (buffer.size() >= 32768) return {};  // longer than any Windows path
        buffer.resize(buffer.size() * 2);
    }
}

void Win32Process::KillNow() {
    ::TerminateProcess(::GetCurrentProcess(), 1);
    ::ExitProcess(1);  // not reached: TerminateProcess on the own process does not return
}

}  // namespace vp
