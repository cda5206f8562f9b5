#include <gtest/gtest.h>

#include <vector>

#include "core/Colors.h"
#include "core/ScreenDoor.h"
#include "present/OverlayShape.h"

namespace vp {
namespace {

constexpr std::uint32_t K = ArgbOf(kKeyColor), B = 0xFF000000;
// In a door: a pixel kept (the key's complement) and one cut out (the key).
constexpr std::uint32_t I = (ArgbOf(kKeyColor) & 0xFFFFFFu) ^ 0xFFFFFFu, O = K & 0xFFFFFFu;

// Four rows, the middle column in the key colour.
ArgbImage Picture() {
    ArgbImage image(3, 4, B);
    for (int y = 0; y < 4; ++y) image.At(1, y) = K;
    return image;
}

TEST(OverlayShape, AtFullOpacityTheKeyColourIsCutOutOfThePictureItself) {
    const OverlayShape shape = OverlayShape::Of(Picture(), kKeyColor, 255);
    EXPECT_FALSE(shape.thinned);
    EXPECT_EQ(shape.key, kKeyColor);
}

// Where nothing blends the opacity, rows are kept as ScreenDoor spreads them; key pixels are out
// in every row kept.
TEST(OverlayShape, BelowFullOpacityTheDoorKeepsRowsAndCutsTheKeyOut) {
    const struct {
        std::uint8_t alpha;
        std::vector<std::uint32_t> door;
    } cases[] = {
        {128, {I, O, I, O, O, O, I, O, I, O, O, O}},  // every other row
        {64, {I, O, I, O, O, O, O, O, O, O, O, O}},   // every fourth
        {1, std::vector<std::uint32_t>(12, O)},
        {0, std::vector<std::uint32_t>(12, O)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.alpha));
        const OverlayShape shape = OverlayShape::Of(Picture(), kKeyColor, c.alpha);
        EXPECT_TRUE(shape.thinned);
        EXPECT_EQ(shape.key, kKeyColor);
        EXPECT_EQ(shape.door, c.door);
    }
}

// A form without a colour key keeps its key-coloured pixels; the door still shows the opacity.
TEST(OverlayShape, WithoutAColourKeyOnlyTheDoorCuts) {
    const OverlayShape full = OverlayShape::Of(Picture(), std::nullopt, 255);
    ASSERT_TRUE(full.thinned);
    EXPECT_EQ(full.door, std::vector<std::uint32_t>(12, I));
    const OverlayShape half = OverlayShape::Of(Picture(), std::nullopt, 128);
    EXPECT_EQ(half.door, (std::vector<std::uint32_t>{I, I, I, O, O, O, I, I, I, O, O, O}));
}

}  // namespace
}  // namespace vp
