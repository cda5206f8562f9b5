#include "core/PictureScale.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <vector>

namespace vp {
namespace {

// 3 x 2 with every pixel different: a swapped axis or a wrong stride shows at once.
Picture ThreeByTwo() {
    Picture p;
    p.width = 3;
    p.height = 2;
    p.argb = {0xFF000001u, 0xFF000002u, 0x00000003u,  // the alpha channel goes along unchanged
              0x80000004u, 0xFF000005u, 0xFF000006u};
    return p;
}

TEST(ScaleNearest, EachPixelBecomesASquareBlock) {
    const std::uint32_t a = 0xFF000001u, b = 0xFF000002u, c = 0x00000003u, d = 0x80000004u,
                        e = 0xFF000005u, f = 0xFF000006u;
    const PicturePtr twice = ScaleNearest(ThreeByTwo(), 2);
    ASSERT_EQ(twice->width, 6);
    ASSERT_EQ(twice->height, 4);
    EXPECT_EQ(twice->argb, (std::vector<std::uint32_t>{a, a, b, b, c, c,  //
                                                       a, a, b, b, c, c,  //
                                                       d, d, e, e, f, f,  //
                                                       d, d, e, e, f, f}));

    const PicturePtr thrice = ScaleNearest(ThreeByTwo(), 3);
    ASSERT_EQ(thrice->width, 9);
    ASSERT_EQ(thrice->height, 6);
    EXPECT_EQ(thrice->At(2, 2), a);
    EXPECT_EQ(thrice->At(3, 2), b);
    EXPECT_EQ(thrice->At(2, 3), d);
    EXPECT_EQ(thrice->At(8, 5), f);

    EXPECT_EQ(ScaleNearest(ThreeByTwo(), 1)->argb, ThreeByTwo().argb);
}

TEST(ScaleNearest, RefusesAFactorBelowOne) {
    EXPECT_THROW(ScaleNearest(ThreeByTwo(), 0), std::invalid_argument);
    EXPECT_THROW(ScaleNearest(ThreeByTwo(), -2), std::invalid_argument);
}

}  // namespace
}  // namespace vp
