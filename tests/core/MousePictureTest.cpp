#include "core/MousePicture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#include "core/Colors.h"
#include "core/StateImages.h"

namespace vp {
namespace {

const std::uint32_t kKey = ArgbOf(kKeyColor);
const std::uint32_t kWhite = 0xFFFFFFFFu;
const std::uint32_t kGrey = 0xFF808080u;
const std::uint32_t kBlack = 0xFF000000u;

// One interior pixel of each part that greys when its input is held; the letters keep clear of
// column 1 of each box.
struct Part {
    const char* name;
    Input input;
    int x, y;
};
constexpr Part kParts[] = {
    {"left button", Input::kLeft, 7, 9},    {"wheel", Input::kMiddle, 15, 9},
    {"right button", Input::kRight, 24, 9}, {"Ctrl box", Input::kCtrl, 3, 40},
    {"Shift box", Input::kShift, 13, 40},   {"Alt box", Input::kAlt, 23, 40},
};

class StatePicture : public testing::TestWithParam<int> {};

TEST_P(StatePicture, ShapeColoursAndHeldParts) {
    const int image = GetParam();
    const HeldInputs held = StateImageInputs(image);
    const PicturePtr keyed = DrawMousePicture(held, kKey);
    const PicturePtr designer = DesignerPicture(image);
    ASSERT_TRUE(keyed);
    ASSERT_TRUE(designer);

    for (const PicturePtr& p : {keyed, designer}) {
        ASSERT_EQ(p->width, 32);
        ASSERT_EQ(p->height, 48);
        ASSERT_EQ(p->argb.size(), 32u * 48u);
    }
    for (auto [x, y] : {std::pair{0, 0}, {31, 0}, {0, 47}, {31, 47}}) {
        EXPECT_EQ(keyed->At(x, y), kKey) << x << "," << y;
        EXPECT_EQ(designer->At(x, y), kWhite) << x << "," << y;
    }

    // Pixels that change with the surround are the surround; the rest is the mouse and the boxes,
    // which only ever hold black, white and grey: never the key, never a blended edge.
    const PicturePtr magenta = DrawMousePicture(held, 0xFFFF00FFu);
    int drawn = 0;
    for (std::size_t i = 0; i < keyed->argb.size(); ++i) {
        if (keyed->argb[i] != magenta->argb[i]) {
            EXPECT_EQ(keyed->argb[i], kKey) << "pixel " << i;
            continue;
        }
        ++drawn;
        const std::uint32_t c = keyed->argb[i];
        EXPECT_TRUE(c == kBlack || c == kWhite || c == kGrey)
            << "pixel " << i << " " << std::hex << c;
    }
    EXPECT_GT(drawn, 28 * 32 / 2);

    for (const Part& part : kParts) {
        const std::uint32_t want = held[part.input] ? kGrey : kWhite;
        EXPECT_EQ(keyed->At(part.x, part.y), want) << part.name;
        EXPECT_EQ(designer->At(part.x, part.y), want) << part.name;
    }
    EXPECT_EQ(keyed->At(15, 25), kWhite) << "the body below the buttons is never pressed";
}

INSTANTIATE_TEST_SUITE_P(AllImages, StatePicture, testing::Range(1, 37));

TEST(MousePicture, AllThirtySixDiffer) {
    std::set<std::vector<std::uint32_t>> seen;
    for (int image = 1; image <= 36; ++image)
        EXPECT_TRUE(seen.insert(DrawMousePicture(StateImageInputs(image), kKey)->argb).second)
            << "image " << image;
}

// The layout others check screenshots against.
TEST(MousePicture, Layout) {
    const PicturePtr p = DrawMousePicture(HeldInputs{}, kKey);
    for (int x = 2; x <= 29; ++x) EXPECT_EQ(p->At(x, 17), kBlack) << "button line, column " << x;
    for (int y : {8, 17, 24}) {
        EXPECT_EQ(p->At(1, y), kKey) << y;
        EXPECT_EQ(p->At(2, y), kBlack) << y;
        EXPECT_EQ(p->At(29, y), kBlack) << y;
        EXPECT_EQ(p->At(30, y), kKey) << y;
    }
    EXPECT_EQ(p->At(15, 0), kBlack);
    EXPECT_EQ(p->At(15, 31), kBlack);
    EXPECT_EQ(p->At(15, 32), kKey);
    EXPECT_EQ(p->At(2, 0), kKey) << "rounded corner";
    EXPECT_EQ(p->At(2, 31), kKey) << "rounded corner";
    for (int y = 1; y <= 16; ++y) {
        EXPECT_EQ(p->At(13, y), kBlack) << "wheel side, row " << y;
        EXPECT_EQ(p->At(18, y), kBlack) << "wheel side, row " << y;
    }

    // Each box: outline on its edges, white margin inside, and a letter of its own.
    std::set<std::vector<bool>> letters;
    for (int left : {2, 12, 22}) {
        const int right = left + 7;
        for (int x = left; x <= right; ++x) {
            EXPECT_EQ(p->At(x, 35), kBlack) << x;
            EXPECT_EQ(p->At(x, 45), kBlack) << x;
            EXPECT_EQ(p->At(x, 34), kKey) << x;
            EXPECT_EQ(p->At(x, 46), kKey) << x;
        }
        for (int y = 35; y <= 45; ++y) {
            EXPECT_EQ(p->At(left, y), kBlack) << y;
            EXPECT_EQ(p->At(right, y), kBlack) << y;
        }
        EXPECT_EQ(p->At(left - 1, 40), kKey);
        EXPECT_EQ(p->At(right + 1, 40), kKey);
        std::vector<bool> ink;
        for (int y = 36; y <= 44; ++y)
            for (int x = left + 1; x < right; ++x) ink.push_back(p->At(x, y) == kBlack);
        EXPECT_GE(std::count(ink.begin(), ink.end(), true), 10) << "box at " << left;
        letters.insert(ink);
    }
    EXPECT_EQ(letters.size(), 3u);
}

TEST(MousePicture, DefaultIsTheIdleMouseOnTheKey) {
    const PicturePtr d = DefaultPicture();
    ASSERT_TRUE(d);
    EXPECT_EQ(d->argb, DrawMousePicture(StateImageInputs(1), kKey)->argb);
    EXPECT_EQ(d->At(0, 0), kKey);
}

TEST(MousePicture, DesignerPictureOnlyForTheStateImages) {
    EXPECT_FALSE(DesignerPicture(0));
    EXPECT_FALSE(DesignerPicture(37));
    EXPECT_TRUE(DesignerPicture(1));
    EXPECT_TRUE(DesignerPicture(36));
}

}  // namespace
}  // namespace vp
