#include <gtest/gtest.h>

#include "CoreHarness.h"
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
        {"a monitor smaller than the window", 10, 10, {0, 0, 30, 50}, {0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlaceBesidePointer(c.x, c.y, kWidth, kHeight, kGap, &c.monitor), c.want)
            << c.what;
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

}  // namespace
}  // namespace vp::test
