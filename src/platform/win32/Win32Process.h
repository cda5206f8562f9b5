#pragma once

#include <string>

#include "core/Platform.h"

namespace vp {

// Paths and names on Windows: "\" separates folders, ".exe" is four characters, lines end in CRLF.
PlatformRules Win32Rules();

class Win32Process final : public IProcess {
public:
    // GetModuleFileNameA of the main module (not the command line); empty when it fails.
    std::string ExecutablePath() override;
    // TerminateProcess with exit code 1: no DLL detach, no atexit handlers, no stdio flush.
    [[noreturn]] void KillNow() override;
};

}  // namespace vp
