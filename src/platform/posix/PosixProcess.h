#pragma once

#include <string>

#include "core/Platform.h"

namespace vp {

class PosixProcess final : public IProcess {
public:
    // The target of /proc/self/exe; empty when it cannot be read.
    std::string ExecutablePath() override;
    // _exit(1): no destructors, no atexit handlers, no stdio flush.
    [[noreturn]] void KillNow() override;
};

}  // namespace vp
