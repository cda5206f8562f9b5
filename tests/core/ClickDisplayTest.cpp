#include <gtest/gtest.h>

#include "CoreHarness.h"

namespace vp::test {
namespace {

constexpr int VK_LBUTTON = 1, VK_RBUTTON = 2, VK_MBUTTON = 4, VK_SHIFT = 16, VK_CONTROL = 17,
              VK_MENU = 18;

// The picture expected on top, worked out from the outcome rules rather than from the row table.
int ExpectedTop(bool l, bool m, bool r, bool c, bool s, bool a) {
    const int buttons = l + m + r;
    const bool mods = c || s || a;
    const int modIndex = c && s && a ? 6 : s && a ? 5 : c && a ? 4 : c && s ? 3 : a ? 2 : s ? 1 : 0;
    if (buttons == 0) return mods ? 5 + modIndex : 1;
    if (buttons == 1) {
        if (!mods) return l ? 2 : r ? 3 : 4;
        return (l ? 12 : m ? 19 : 26) + modIndex;
    }
    if (!mods) return l && m && r ? 36 : l && r ? 33 : l && m ? 34 : 35;
    return m ? 4 : 3;  // no picture for several buttons with modifiers: the last button row wins
}

class ClickDisplay : public ::testing::Test {
protected:
    void SetUp() override {
        h.store.Set(CoreHarness::kKey, "noclick", 200);
        h.store.Set(CoreHarness::kKey, "onclick", 90);
        h.Start();
    }
    void Press(std::initializer_list<int> codes) {
        h.input.ReleaseAll();
        h.input.Hold(codes);
        h.clock.Advance(50);
    }
    CoreHarness h;
};

TEST_F(ClickDisplay, AllSixtyFourCombinationsPutTheRightPictureOnTop) {
    for (int bits = 0; bits < 64; ++bits) {
        const bool l = bits & 1, m = bits & 2, r = bits & 4, c = bits & 8, s = bits & 16,
                   a = bits & 32;
        // Each combination on its own: the last one's shortest time on screen over first.
        h.input.ReleaseAll();
        h.clock.Advance(OverlayWindow::kShortestPressShownMs);
        if (l) h.input.Hold({VK_LBUTTON});
        if (m) h.input.Hold({VK_MBUTTON});
        if (r) h.input.Hold({VK_RBUTTON});
        if (c) h.input.Hold({VK_CONTROL});
        if (s) h.input.Hold({VK_SHIFT});
        if (a) h.input.Hold({VK_MENU});
        h.clock.Advance(50);
        EXPECT_EQ(h.TopImage(), ExpectedTop(l, m, r, c, s, a)) << "inputs " << bits;
        EXPECT_EQ(h.Overlay().AlphaBlendValue, bits ? 90 : 200) << "inputs " << bits;
        // The same buttons as one set, each under its own name: the key codes put right before
        // middle.
        const MouseButtons buttons = MouseButtons()
                                         .With(MouseButton::kLeft, l)
                                         .With(MouseButton::kMiddle, m)
                                         .With(MouseButton::kRight, r);
        EXPECT_EQ(h.Overlay().held.Buttons(), buttons) << "inputs " << bits;
    }
}

TEST_F(ClickDisplay, HeldInputsAreTheLatestSampleAndEitherSideOfAModifierCounts) {
    h.input.names[160] = "Shift";
    Press({VK_LBUTTON, VK_MENU});
    EXPECT_TRUE(h.Overlay().held[Input::kLeft]);
    EXPECT_TRUE(h.Overlay().held[Input::kAlt]);
    EXPECT_FALSE(h.Overlay().held[Input::kCtrl]);
    EXPECT_EQ(h.TopImage(), 14);
}

TEST_F(ClickDisplay, AfterReleaseTheIdlePictureIsOnTopWithEarlierOnesStillBeneath) {
    Press({VK_LBUTTON, VK_CONTROL, VK_MENU});
    EXPECT_EQ(h.TopImage(), 16);
    h.input.ReleaseAll();
    h.clock.Advance(OverlayWindow::kShortestPressShownMs);
    EXPECT_EQ(h.TopImage(), 1);
    EXPECT_TRUE(h.Overlay().StateImage(2).Visible);
    EXPECT_TRUE(h.Overlay().StateImage(16).Visible);
    EXPECT_FALSE(h.Overlay().StateImage(3).Visible);
    // Stacking: idle on top, then the combination picture, then the button picture.
    const auto& stack = h.Overlay().Stack();
    auto pos = [&](int n) {
        return std::find(stack.begin(), stack.end(), &h.Overlay().StateImage(n)) - stack.begin();
    };
    EXPECT_GT(pos(1), pos(16));
    EXPECT_GT(pos(16), pos(2));
}

TEST_F(ClickDisplay, NoTickBeforeFiftyMilliseconds) {
    h.input.Hold({VK_CONTROL});
    h.clock.Advance(49);
    EXPECT_EQ(h.TopImage(), 1);
    h.clock.Advance(1);
    EXPECT_EQ(h.TopImage(), 5);
}

struct OpacityCase {
    std::int32_t stored;
    std::uint8_t shown;
};

TEST(ClickDisplayOpacity, OnlyTheLowEightBitsOfTheStoredValueReachTheWindow) {
    for (auto c : {OpacityCase{256, 0}, OpacityCase{300, 44}, OpacityCase{-1, 255},
                   OpacityCase{255, 255}, OpacityCase{0, 0}}) {
        CoreHarness h;
        h.Start();
        h.clock.Advance(150);  // past start-up, whose fill would repair out-of-range values
        h.store.Set(CoreHarness::kKey, "noclick", c.stored);
        h.store.Set(CoreHarness::kKey, "onclick", c.stored);
        h.clock.Advance(50);
        EXPECT_EQ(h.Overlay().AlphaBlendValue, c.shown) << "idle, stored " << c.stored;
        h.input.Hold({VK_SHIFT});
        h.clock.Advance(50);
        EXPECT_EQ(h.Overlay().AlphaBlendValue, c.shown) << "pressed, stored " << c.stored;
    }
}

TEST(ClickDisplayOpacity, AFailingReadKeepsTheOpacityInUseAndIsReadAgainNextTick) {
    CoreHarness h;
    h.store.Set(CoreHarness::kKey, "noclick", 10);
    h.store.Set(CoreHarness::kKey, "onclick", 20);
    h.Start();
    h.clock.Advance(150);
    EXPECT_EQ(h.Overlay().AlphaBlendValue, 10);
    h.store.failReads = true;
    h.clock.Advance(50);
    EXPECT_EQ(h.Overlay().AlphaBlendValue, 10);
    h.input.Hold({VK_SHIFT});  // pressed while unreadable: the idle opacity stays
    h.clock.Advance(50);
    EXPECT_EQ(h.Overlay().AlphaBlendValue, 10);
    h.store.failReads = false;
    h.clock.Advance(50);
    EXPECT_EQ(h.Overlay().AlphaBlendValue, 20);
    EXPECT_TRUE(h.errorBox.shown.empty());
}

TEST(ClickDisplayOpacity, HideUntilClickKeepsTheWindowAtOneWithoutReadingTheStore) {
    CoreHarness h;
    h.store.Set(CoreHarness::kKey, "noclick", 200);
    h.store.Set(CoreHarness::kKey, "onclick", 90);
    h.Start();
    h.clock.Advance(100);  // the start-up fill: the box says it from then on
    h.Settings().hideUntilClickCheck.SetChecked(true);
    const int readsBefore = h.store.reads;
    h.clock.Advance(50);
    EXPECT_EQ(h.Overlay().AlphaBlendValue, 1);
    EXPECT_EQ(h.store.reads, readsBefore);
    // A modifier held alone counts as a press.
    h.input.Hold({VK_CONTROL});
    h.clock.Advance(50);
    EXPECT_EQ(h.Overlay().AlphaBlendValue, 90);
}

TEST(ClickDisplayNames, CtrlLightsWhateverTheSystemCallsIt) {
    CoreHarness h;
    h.input.names[17] = "Strg";  // a layout that names Control differently
    h.input.names[162] = "Strg";
    h.store.Set(CoreHarness::kKey, "noclick", 200);
    h.store.Set(CoreHarness::kKey, "onclick", 90);
    h.Start();
    h.input.Hold({VK_CONTROL});
    h.clock.Advance(50);
    EXPECT_TRUE(h.Overlay().held[Input::kCtrl]);
    EXPECT_EQ(h.TopImage(), 5);
    EXPECT_EQ(h.Overlay().AlphaBlendValue, 90);
}

}  // namespace
}  // namespace vp::test
