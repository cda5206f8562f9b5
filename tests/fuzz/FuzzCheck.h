#pragma once

#include <cstdio>
#include <cstdlib>

namespace vp::fuzz {

// A broken property ends the run as a crash, so libFuzzer keeps the input that broke it. Not
// assert(): the targets are built with NDEBUG.
inline void Require(bool holds, const char* property) {
    if (holds) return;
    std::fprintf(stderr, "Property broken: %s\n", property);
    std::abort();
}

}  // namespace vp::fuzz
