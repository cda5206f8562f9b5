#include <gtest/gtest.h>
#include <windows.h>

#include "PumpMessages.h"
#include "platform/win32/Win32DisplayWatcher.h"

namespace vp {
namespace {

// The system tells a display change to every top-level window, not to message-only ones.
TEST(Win32DisplayWatcherTest, ADisplayChangeToldToEveryWindowIsNewsOfTheMonitors) {
    Win32DisplayWatcher watcher;
    unsigned news = kWakeNone;
    watcher.SetReadyHandler([&] { news |= watcher.Drain(); });
    EXPECT_EQ(watcher.Covers(), kWakeMonitors);

    ASSERT_TRUE(::SendNotifyMessageA(HWND_BROADCAST, WM_DISPLAYCHANGE, 32, MAKELPARAM(1024, 768)));
    EXPECT_TRUE(test::PumpUntil([&] { return news == (kWakePointer | kWakeMonitors); }));
    EXPECT_EQ(watcher.Drain(), kWakeNone) << "the handler took it";

    // Other broadcasts are no news of the monitors.
    news = kWakeNone;
    ASSERT_TRUE(::SendNotifyMessageA(HWND_BROADCAST, WM_TIMECHANGE, 0, 0));
    test::PumpFor(200);
    EXPECT_EQ(news, kWakeNone);
}

}  // namespace
}  // namespace vp
