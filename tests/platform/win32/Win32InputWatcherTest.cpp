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

INPUT Motion(LONG dx) {
    INPUT motion{};
    motion.type = INPUT_MOUSE;
    motion.mi.dwFlags = MOUSEEVENTF_MOVE;
    motion.mi.dx = dx;
    return motion;
}

TEST_F(Win32InputWatcherTest, PressesAndReleasesAreNewsAndMotionOnlyWhileWanted) {
    EXPECT_EQ(watcher.Covers(), kWakeKeys | kWakePress | kWakeLayout | kWakePointer);
    watcher.Want(kWakePress);
    INPUT motion = Motion(4);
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

// A mouse's motion comes as raw input; the pointer put elsewhere by a program comes with none, and
// the slow check sees it.
TEST_F(Win32InputWatcherTest, ThePointerMovedByAMouseOrByAProgramIsNewsWhileWanted) {
    POINT start;
    ASSERT_TRUE(::GetCursorPos(&start));
    struct Case {
        const char* how;
        bool (*move)(POINT from);
    };
    const Case cases[] = {
        {"a mouse",
         [](POINT) {
             INPUT motion = Motion(7);
             return ::SendInput(1, &motion, sizeof motion) == 1u;
         }},
        {"SetCursorPos", [](POINT from) { return ::SetCursorPos(from.x + 9, from.y + 3) != 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        watcher.Want(kWakePress | kWakePointer);
        POINT from;
        ASSERT_TRUE(::GetCursorPos(&from));
        news = kWakeNone;
        ASSERT_TRUE(c.move(from));
        EXPECT_TRUE(test::PumpUntil([&] { return (news & kWakePointer) != 0; }));
        // Not wanted: the pointer moves unheard.
        watcher.Want(kWakePress);
        test::PumpFor(50);
        news = kWakeNone;
        ASSERT_TRUE(c.move(from));
        test::PumpFor(3 * Win32InputWatcher::kSlowCheckMs);
        EXPECT_EQ(news, kWakeNone);
    }
    ::SetCursorPos(start.x, start.y);
}

}  // namespace
}  // namespace vp
