#include "core/ScreenDoor.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace vp::test {
namespace {

int KeptRows(int y0, std::uint8_t alpha) {
    int kept = 0;
    for (int y = y0; y < y0 + ScreenDoor::kPeriod; ++y) kept += ScreenDoor::KeepsRow(y, alpha);
    return kept;
}

TEST(ScreenDoor, KeepsAShareOfTheRowsThatFollowsTheOpacity) {
    struct Case {
        int alpha, kept;
    };
    // 0 and the hide-until-click 1 show nothing; low opacities show little, never everything.
    for (auto c : {Case{0, 0}, Case{1, 0}, Case{2, 1}, Case{3, 1}, Case{32, 8}, Case{100, 25},
                   Case{128, 32}, Case{200, 50}, Case{254, 64}, Case{255, 64}}) {
        EXPECT_EQ(KeptRows(0, static_cast<std::uint8_t>(c.alpha)), c.kept) << c.alpha;
        // Every stretch of the picture looks the same, wherever it lies.
        EXPECT_EQ(KeptRows(3 * ScreenDoor::kPeriod + 17, static_cast<std::uint8_t>(c.alpha)),
                  c.kept)
            << c.alpha;
    }
}

TEST(ScreenDoor, AHigherOpacityKeepsEveryRowALowerOneKept) {
    for (int a = 1; a < 256; ++a)
        for (int y = 0; y < ScreenDoor::kPeriod; ++y)
            if (ScreenDoor::KeepsRow(y, static_cast<std::uint8_t>(a - 1))) {
                EXPECT_TRUE(ScreenDoor::KeepsRow(y, static_cast<std::uint8_t>(a))) << a;
            }
}

// Kept rows gathered in one part of the picture would show a stripe of it rather than all of it,
// thinned.
TEST(ScreenDoor, KeptRowsAreSpreadOverThePicture) {
    for (int a = 2; a < 255; ++a) {
        const auto alpha = static_cast<std::uint8_t>(a);
        const int kept = ScreenDoor::KeptPerPeriod(alpha);
        int longestGap = 0;
        int gap = 0;
        // Two periods, so that a gap running over the end of one is measured whole.
        for (int y = 0; y < 2 * ScreenDoor::kPeriod; ++y) {
            gap = ScreenDoor::KeepsRow(y, alpha) ? 0 : gap + 1;
            longestGap = std::max(longestGap, gap);
        }
        EXPECT_LT(longestGap, 2 * ScreenDoor::kPeriod / kept) << a;
    }
    for (int y = 0; y < ScreenDoor::kPeriod; ++y)
        EXPECT_EQ(ScreenDoor::KeepsRow(y, 128), y % 2 == 0) << "half keeps every other row";
}

}  // namespace
}  // namespace vp::test
