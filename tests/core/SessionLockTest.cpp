// While the session is locked the overlay reads nothing and holds nothing; at the unlock it
// shows what is held then, as if the lock had never been.
#include <gtest/gtest.h>

#include "CoreHarness.h"
#include "FakeWakeSource.h"
#include "core/ScreenCover.h"

namespace vp::test {
namespace {

constexpr int VK_SHIFT = 16, VK_LBUTTON = 1;
constexpr unsigned kAllNews =
    kWakeKeys | kWakePress | kWakePointer | kWakeStore | kWakeMonitors | kWakeLayout;

TEST(SessionLockRule, LockedWhileAnySourceSaysSo) {
    using S = LockSource;
    struct Step {
        S source;
        bool locked;
        bool lockedAfter;
        bool changed;
    };
    SessionLock lock;
    EXPECT_FALSE(lock.Locked());
    for (const Step& step :
         {Step{S::kScreenSaverService, false, false, false},
          Step{S::kLoginManager, true, true, true}, Step{S::kScreenCover, true, true, false},
          Step{S::kLoginManager, false, true, false}, Step{S::kLoginManager, false, true, false},
          Step{S::kScreenCover, false, false, true}, Step{S::kSystemSession, true, true, true},
          Step{S::kSystemSession, true, true, false},
          Step{S::kSystemSession, false, false, true}}) {
        EXPECT_EQ(lock.Report(step.source, step.locked), step.changed);
        EXPECT_EQ(lock.Locked(), step.lockedAfter);
    }
}

// A locker's windows cover the screen when together they leave no pixel of any monitor bare.
TEST(ScreenCoverRule, WindowsCoverWhenTogetherTheyLeaveNoMonitorBare) {
    const std::vector<ScreenRect> two = {{0, 0, 1280, 1024}, {1280, 0, 1280, 1024}};
    struct Case {
        std::vector<ScreenRect> windows;
        std::vector<ScreenRect> monitors;
        bool covers;
    };
    for (const Case& c : {
             Case{{{0, 0, 2560, 1024}}, two, true},
             Case{{{0, 0, 1280, 1024}, {1280, 0, 1280, 1024}}, two, true},
             Case{{{-5, -5, 1290, 1040}, {1280, 0, 1280, 1024}}, two, true},
             // halves of a monitor, and a window over both halves of the second one
             Case{{{0, 0, 640, 1024}, {640, 0, 640, 1024}, {1280, 0, 1280, 1024}}, two, true},
             Case{{{0, 0, 1280, 1024}}, two, false},
             Case{{{0, 0, 1280, 1024}, {1280, 0, 1280, 1023}}, two, false},
             Case{{{0, 0, 1280, 1024}, {1281, 0, 1279, 1024}}, two, false},
             Case{{{0, 0, 640, 1024}, {641, 0, 639, 1024}, {1280, 0, 1280, 1024}}, two, false},
             Case{{}, two, false},
             Case{{{0, 0, 2560, 1024}}, {}, false},
         })
        EXPECT_EQ(CoversEveryMonitor(c.windows, c.monitors), c.covers)
            << c.windows.size() << " windows";
}

class LockedSession : public ::testing::Test {
protected:
    void SetUp() override {
        h.store.Set(CoreHarness::kKey, "followpointer", 1);
        h.input.cursorX = 400;
        h.input.cursorY = 300;
        h.app.AddWakeSource(source);
        h.Start();
        h.clock.Advance(300);
    }
    // Input as the platform tells of it.
    void News() {
        source.Happen(kAllNews);
        h.app.DrainWakeSources();
    }
    CoreHarness h;
    FakeWakeSource source{kAllNews};
};

TEST_F(LockedSession, ReadsNothingShowsNothingAndWantsNoNewsUntilTheUnlock) {
    // Shift+P held as the lock comes, and typed on while locked.
    h.input.Down(VK_SHIFT);
    h.input.Down('P');
    News();
    h.clock.Advance(300);
    ASSERT_EQ(h.Overlay().keyCaption.Caption, "p");
    const int leftBefore = h.Overlay().Left;

    h.app.ReportLock(LockSource::kLoginManager, true);
    EXPECT_TRUE(h.Overlay().sessionLocked);
    EXPECT_TRUE(h.input.suspended);
    EXPECT_EQ(h.Overlay().keyCaption.Caption, "");
    EXPECT_FALSE(h.Overlay().held.Any());
    EXPECT_EQ(h.TopImage(), 1);
    EXPECT_EQ(source.wanted, kWakeNone);

    const int readsAtLock = h.input.reads;
    h.input.Down(VK_LBUTTON);
    h.input.cursorX = 900;
    News();
    h.clock.Advance(2000);
    EXPECT_EQ(h.input.reads, readsAtLock) << "keys or the pointer were read while locked";
    EXPECT_EQ(h.Overlay().keyCaption.Caption, "");
    EXPECT_FALSE(h.Overlay().held.Any());
    EXPECT_EQ(h.Overlay().Left, leftBefore);

    // Another source's unlock is not the session's.
    h.app.ReportLock(LockSource::kScreenSaverService, true);
    h.app.ReportLock(LockSource::kLoginManager, false);
    h.clock.Advance(500);
    EXPECT_TRUE(h.Overlay().sessionLocked);
    EXPECT_EQ(h.input.reads, readsAtLock);

    // Unlocked, it shows what is held now, and the button pressed while locked is not kept.
    h.input.Up(VK_LBUTTON);
    h.input.Up('P');
    h.app.ReportLock(LockSource::kScreenSaverService, false);
    EXPECT_FALSE(h.input.suspended);
    EXPECT_NE(source.wanted & kWakePress, 0u);
    h.clock.Advance(300);
    EXPECT_FALSE(h.Overlay().sessionLocked);
    EXPECT_TRUE(h.Overlay().held[Input::kShift]);
    EXPECT_FALSE(h.Overlay().held[Input::kLeft]);
    EXPECT_EQ(h.Overlay().Left, 905);
}

}  // namespace
}  // namespace vp::test
