#include <gtest/gtest.h>

#include "CoreHarness.h"
#include "FakeWakeSource.h"
#include "core/FollowPlacement.h"

namespace vp::test {
namespace {

// The overlay of a 40 x 60 picture with its caption strip.
constexpr int kWidth = 40;
constexpr int kHeight = 78;
constexpr int kGap = 5;
constexpr ScreenRect kMain{0, 0, 1280, 1024};
constexpr ScreenRect kRightOfMain{1280, 0, 1920, 1080};
constexpr ScreenRect kLeftOfMain{-1024, 200, 1024, 768};

TEST(FollowEdges, TheWindowStaysOnThePointersMonitorAndOffThePointer) {
    struct Case {
        const char* what;
        int x, y;
        ScreenRect monitor;
        FollowPlace want;
    };
    const Case cases[] = {
        {"in the middle", 500, 300, kMain, {505, 300}},
        {"just fits at the right edge", 1235, 300, kMain, {1240, 300}},
        {"a pixel too far right", 1236, 300, kMain, {1191, 300}},
        {"on the last column", 1279, 300, kMain, {1234, 300}},
        {"on the first column", 0, 300, kMain, {5, 300}},
        {"just fits at the bottom", 500, 946, kMain, {505, 946}},
        {"a pixel too low", 500, 947, kMain, {505, 869}},
        {"on the last row", 500, 1023, kMain, {505, 945}},
        {"on the first row", 500, 0, kMain, {505, 0}},
        {"bottom-right corner", 1279, 1023, kMain, {1234, 945}},
        {"top-left corner", 0, 0, kMain, {5, 0}},
        {"second monitor to the right", 1300, 500, kRightOfMain, {1305, 500}},
        {"its own right edge, not the first's", 1279 + 1920, 1079, kRightOfMain, {3154, 1001}},
        {"monitor to the left, below the top", -1024, 200, kLeftOfMain, {-1019, 200}},
        {"its bottom-right corner", -1, 967, kLeftOfMain, {-46, 889}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlaceBesidePointer(c.x, c.y, kWidth, kHeight, kGap, &c.monitor), c.want)
            << c.what;
}

// A window that fits beside the pointer on neither side goes where there is more room and is cut
// by that edge of the monitor; vertically it stays on the monitor.
TEST(FollowEdges, AWindowTooWideForEitherSideIsCutByTheMonitorsEdgeNotPutOverThePointer) {
    struct Case {
        const char* what;
        int x, y, width, height;
        ScreenRect monitor;
        FollowPlace want;
    };
    const Case cases[] = {
        {"700 wide at mid-screen: as much room on each side", 640, 300, 700, 78, kMain, {645, 300}},
        {"700 x 700 at mid-screen", 640, 512, 700, 700, kMain, {645, 0}},
        {"more room to the right", 600, 300, 700, 78, kMain, {605, 300}},
        {"more room to the left", 700, 300, 700, 78, kMain, {-5, 300}},
        {"just fits to the right", 575, 300, 700, 78, kMain, {580, 300}},
        {"just fits to the left", 705, 300, 700, 78, kMain, {0, 300}},
        {"wider than the monitor", 10, 10, 40, 78, {0, 0, 30, 50}, {15, 0}},
        {"taller than the monitor", 500, 300, 40, 2000, kMain, {505, 0}},
        {"on a monitor left of the main one", -500, 900, 700, 78, kLeftOfMain, {-1205, 822}},
        {"over onto the next monitor", 2250, 300, 1000, 78, kRightOfMain, {1245, 300}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlaceBesidePointer(c.x, c.y, c.width, c.height, kGap, &c.monitor), c.want)
            << c.what;
}

TEST(FollowEdges, NoWidthAndNoPointerPositionPutsTheWindowOverThePointer) {
    for (const int width : {1, 40, 635, 636, 700, 1275, 1280, 3000})
        for (int x = kMain.left; x < kMain.Right(); ++x) {
            const FollowPlace p = PlaceBesidePointer(x, 500, width, 78, kGap, &kMain);
            ASSERT_TRUE(p.left >= x + kGap || p.left + width <= x - kGap)
                << width << " wide with the pointer at x = " << x << " is at " << p.left;
            const bool fitsASide = width <= kMain.Right() - x - kGap || width <= x - kGap;
            if (fitsASide) {
                ASSERT_TRUE(p.left >= kMain.left && p.left + width <= kMain.Right())
                    << width << " wide fits beside x = " << x << " yet is cut at " << p.left;
            }
        }
}

TEST(FollowEdges, WithoutAMonitorItIsAlwaysRightOfThePointer) {
    EXPECT_EQ(PlaceBesidePointer(1279, 1023, kWidth, kHeight, kGap, nullptr),
              (FollowPlace{1284, 1023}));
}

TEST(FollowEdges, TheFollowTickKeepsTheWholeOverlayOnTheMonitor) {
    CoreHarness h;
    h.store.Set(CoreHarness::kKey, "followpointer", 1);
    h.store.Set(CoreHarness::kKey, "width", 40);
    h.store.Set(CoreHarness::kKey, "height", 60);
    h.input.monitors = {kMain, kRightOfMain};
    h.input.cursorX = 1279;
    h.input.cursorY = 1023;
    h.Start();
    h.clock.Advance(500);
    ASSERT_EQ(h.Overlay().Height, kHeight) << "the size the overlay has, caption strip and all";
    EXPECT_EQ(h.Overlay().Left, 1234);
    EXPECT_EQ(h.Overlay().Top, 945);
    h.input.cursorX = 1290;
    h.clock.Advance(45);
    EXPECT_EQ(h.Overlay().Left, 1295) << "back to the right on the next monitor";
    EXPECT_EQ(h.Overlay().Top, 945);

    // A desktop scaled by 2 shows the window at twice its size: it is kept off the pointer by
    // that size.
    h.Overlay().screenWidth = 2 * kWidth;
    h.Overlay().screenHeight = 2 * kHeight;
    h.input.cursorX = 1279;
    h.clock.Advance(45);
    EXPECT_EQ(h.Overlay().Left, 1279 - 5 - 2 * kWidth);
    EXPECT_EQ(h.Overlay().Top, 1023 - 2 * kHeight);
}

// Following off, the overlay stays where it was put, also partly off screen, until the monitors
// under it change: left partly off them then, it comes back wholly onto the nearest one.
class PlacedOverlay : public ::testing::Test {
protected:
    PlacedOverlay() {
        h.store.Set(CoreHarness::kKey, "followpointer", 0);
        h.store.Set(CoreHarness::kKey, "width", 40);
        h.store.Set(CoreHarness::kKey, "height", 60);
        h.input.monitors = {kMain};
        // No news of the pointer, as on Windows or without the warp recorder: with following off
        // the follow tick rests all the same, woken by news of the monitors.
        h.app.AddWakeSource(source);
        h.Start();
        h.clock.Advance(1000);
    }
    // As the user's drag leaves it.
    void PutAt(int left, int top) {
        h.app.Dispatch([&] {
            h.Overlay().Left = left;
            h.Overlay().Top = top;
        });
        h.clock.Advance(1000);
    }
    void ChangeMonitors(std::vector<ScreenRect> monitors) {
        EXPECT_TRUE(h.Overlay().followTimer.Resting()) << "only the news can tell";
        h.input.monitors = std::move(monitors);
        source.Happen(kWakePointer | kWakeMonitors);
        h.app.DrainWakeSources();
        h.clock.Advance(100);
    }
    FollowPlace Place() { return {h.Overlay().Left, h.Overlay().Top}; }

    FakeWakeSource source{kWakeKeys | kWakePress | kWakeMonitors};
    CoreHarness h;
};

TEST_F(PlacedOverlay, ComesBackWhollyOntoTheNearestMonitorWhenTheMonitorsChange) {
    constexpr ScreenRect kSmall{0, 0, 800, 600};
    struct Case {
        const char* what;
        std::vector<ScreenRect> before;
        FollowPlace put;
        std::vector<ScreenRect> after;
        FollowPlace want;
    };
    const Case cases[] = {
        {"near the corner of a screen that shrinks", {kMain}, {1200, 900}, {kSmall}, {760, 522}},
        {"partly off a screen that shrinks", {kMain}, {1260, 1000}, {kSmall}, {760, 522}},
        {"partly off to the top left", {kMain}, {-20, -30}, {kSmall}, {0, 0}},
        {"on a monitor that goes", {kMain, kRightOfMain}, {2000, 500}, {kMain}, {1240, 500}},
        {"across two monitors, one goes",
         {kMain, kRightOfMain},
         {1260, 500},
         {kRightOfMain},
         {1280, 500}},
        {"on a monitor smaller than the window", {kMain}, {500, 500}, {{0, 0, 30, 50}}, {0, 0}},
        {"wholly on a screen that grows", {kSmall}, {760, 522}, {kMain}, {760, 522}},
        {"wholly on a screen that shrinks", {kMain}, {100, 100}, {kSmall}, {100, 100}},
        {"a monitor added beside it", {kMain}, {1200, 900}, {kMain, kRightOfMain}, {1200, 900}},
        {"partly off the screen, a monitor added elsewhere",
         {kMain},
         {1260, 500},
         {kMain, kLeftOfMain},
         {1260, 500}},
    };
    for (const Case& c : cases) {
        ChangeMonitors(c.before);
        PutAt(c.put.left, c.put.top);
        ASSERT_EQ(Place(), c.put) << c.what << ": left where the user put it";
        ChangeMonitors(c.after);
        EXPECT_EQ(Place(), c.want) << c.what;
        h.clock.Advance(1000);
        EXPECT_EQ(Place(), c.want) << c.what << ": and stays there";
    }
}

TEST_F(PlacedOverlay, ALargerPictureReachingOffTheScreenStaysWhileTheMonitorsDoNot) {
    PutAt(1200, 900);
    h.store.Set(CoreHarness::kKey, "width", 200);
    h.store.Set(CoreHarness::kKey, "height", 200);
    h.clock.Advance(1000);
    ASSERT_EQ(h.Overlay().Width, 200);
    EXPECT_EQ(Place(), (FollowPlace{1200, 900}));
    ChangeMonitors({kMain});
    EXPECT_EQ(Place(), (FollowPlace{1200, 900})) << "the same monitors, told again";
    h.clock.Advance(1000);
    ChangeMonitors({{0, 0, 1024, 768}});
    EXPECT_EQ(Place(), (FollowPlace{824, 550}));
}

}  // namespace
}  // namespace vp::test
