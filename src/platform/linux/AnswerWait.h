#pragma once

#include <chrono>
#include <functional>
#include <string>

namespace vp {

// How long the start waits for the window system to answer.
inline constexpr std::chrono::seconds kDisplayAnswerWait{5};

// Runs `wait` on a thread of its own and returns once it has returned, passing on what it raised.
// Raises std::runtime_error(`silence`) when it has not returned within `limit`: the thread is left
// to its wait, which ends with the process.
void WaitAtMost(std::chrono::milliseconds limit, std::function<void()> wait,
                const std::string& silence);

}  // namespace vp
