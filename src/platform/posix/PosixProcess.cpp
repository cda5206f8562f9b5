#include "PosixProcess.h"

#include <unistd.h>

#include <vector>

namespace vp {

std::string PosixProcess::ExecutablePath() {
    // readlink neither terminates nor reports truncation, so grow until the answer fits.
    std::vector<char> buffer(256);
    for (;;) {
        const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (n < 0) return {};
        if (static_cast<std::size_t>(n) < buffer.size())
            return std::string(buffer.data(), static_cast<std::size_t>(n));
        buffer.resize(buffer.size() * 2);
    }
}

void PosixProcess::KillNow() {
    ::_exit(1);
}

}  // namespace vp
