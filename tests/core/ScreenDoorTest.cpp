#include "core/ScreenDoor.h"

#include <gtest/gtest.h>

namespace vp::test {
namespace {

int KeptInBlock(int x0, int y0, std::uint8_t alpha) {
    int kept = 0;
    for (int y = y0; y < y0 + 8; ++y)
        for (int x = x0; x < x0 + 8; ++x) kept += ScreenDoor::Keeps(x, y, alpha);
    return kept;
}

TEST(ScreenDoor, KeepsAShareOfEachBlockThatFollowsTheOpacity) {
    struct Case {
        int alpha, kept;
    };
    // 0 and the hide-until-click 1 show nothing; low opacities show little, never everything.
    for (auto c : {Case{0, 0}, Case{1, 0}, Case{3, 1}, Case{32, 8}, Case{100, 25}, Case{128, 32},
                   Case{200, 50}, Case{254, 64}, Case{255, 64}}) {
        EXPECT_EQ(KeptInBlock(0, 0, static_cast<std::uint8_t>(c.alpha)), c.kept) << c.alpha;
        // Every block of the picture looks the same, wherever it lies.
        EXPECT_EQ(KeptInBlock(24, 40, static_cast<std::uint8_t>(c.alpha)), c.kept) << c.alpha;
    }
}

TEST(ScreenDoor, AHigherOpacityKeepsEveryPixelALowerOneKept) {
    for (int a = 1; a < 256; ++a)
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                if (ScreenDoor::Keeps(x, y, static_cast<std::uint8_t>(a - 1))) {
                    EXPECT_TRUE(ScreenDoor::Keeps(x, y, static_cast<std::uint8_t>(a))) << a;
                }
            }
}

TEST(ScreenDoor, HalfOpacityKeepsNoTwoNeighboursInARowOrColumn) {
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const bool here = ScreenDoor::Keeps(x, y, 128);
            EXPECT_NE(here, ScreenDoor::Keeps(x + 1, y, 128)) << x << "," << y;
            EXPECT_NE(here, ScreenDoor::Keeps(x, y + 1, 128)) << x << "," << y;
        }
}

}  // namespace
}  // namespace vp::test
