// The bounded wait for the window system's answer at start.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <thread>

#include "platform/linux/AnswerWait.h"

namespace vp {
namespace {

using std::chrono::milliseconds;

TEST(AnswerWait, AnAnswerInTimeReturnsAndWhatTheWaitRaisedPassesOn) {
    bool ran = false;
    WaitAtMost(
        milliseconds(5000), [&] { ran = true; }, "silent");
    EXPECT_TRUE(ran);
    try {
        WaitAtMost(
            milliseconds(5000), [] { throw std::runtime_error("refused"); }, "silent");
        FAIL() << "nothing raised";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "refused");
    }
}

TEST(AnswerWait, NoAnswerWithinTheLimitRaisesTheSilenceAndLeavesTheWaitBehind) {
    // Shared, as the wait outlives the call.
    auto release = std::make_shared<std::atomic<bool>>(false);
    try {
        WaitAtMost(
            milliseconds(50),
            [release] {
                while (!*release) std::this_thread::sleep_for(milliseconds(5));
            },
            "the server is silent");
        FAIL() << "nothing raised";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "the server is silent");
    }
    *release = true;
}

}  // namespace
}  // namespace vp
