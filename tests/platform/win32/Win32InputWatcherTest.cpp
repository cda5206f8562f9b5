#include <gtest/gtest.h>
#include <windows.h>

#include "PumpMessages.h"
#include "SentInput.h"
#include "platform/win32/Win32InputWatcher.h"
#include "platform/win32/Win32KeyInput.h"

namespace vp {
namespace {

// The application's part: the ready handler drains the news.
class Win32InputWatcherTest : public ::testing::Test {
protected:
    Win32InputWatcherTest() {
        watcher.SetReadyHandler([this] { news |= watcher.Drain(); });
    }

    Win32KeyInput input;
    Win32InputWatcher watcher{input};
    unsigned news = kWakeNone;
};

TEST_F(Win32InputWatcherTest, PressesAndReleasesAreNewsAndMotionIsNot) {
    EXPECT_EQ(watcher.Covers(), kWakeKeys | kWakePress | kWakeLayout);
    INPUT motion{};
    motion.type = INPUT_MOUSE;
    motion.mi.dwFlags = MOUSEEVENTF_MOVE;
    motion.mi.dx = 4;
    ASSERT_EQ(::SendInput(1, &motion, sizeof motion), 1u);
    test::PumpFor(200);
    EXPECT_EQ(news, kWakeNone);

    for (int code : {VK_LBUTTON, VK_MENU}) {
        news = kWakeNone;
        ASSERT_EQ(test::Tap({{code}}), 2u);
        EXPECT_TRUE(test::PumpUntil([&] { return news == (kWakeKeys | kWakePress); })) << code;
        // The handler took it: nothing is left for the next drain.
        EXPECT_EQ(watcher.Drain(), kWakeNone) << code;
        EXPECT_TRUE(input.TakeInputChanges().pressed[static_cast<std::size_t>(code)]) << code;
    }
}

}  // namespace
}  // namespace vp
