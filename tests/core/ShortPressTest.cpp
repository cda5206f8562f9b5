// Every press shows, however short, for long enough to be seen, and at once when the platform
// hears it as an event.
#include <gtest/gtest.h>

#include "CoreHarness.h"
#include "FakeWakeSource.h"

namespace vp::test {
namespace {

constexpr int VK_TAB = 9, VK_LBUTTON = 1, VK_RBUTTON = 2, VK_CONTROL = 17, VK_SHIFT = 16;
// Pictures on top.
constexpr int kIdle = 1, kLeftPic = 2, kRightPic = 3, kCtrlPic = 5, kLeftCtrlPic = 12,
              kLeftShiftPic = 13, kLeftRightPic = 33;
constexpr int kShown = OverlayWindow::kShortestPressShownMs;

// The program with news of keys, pointer and settings; the clock at 60 ms, between two click
// ticks (grid 50, 100, ...).
class ShortPress : public ::testing::Test {
protected:
    void SetUp() override {
        h.store.Set(CoreHarness::kKey, "noclick", 200);
        h.store.Set(CoreHarness::kKey, "onclick", 90);
        h.app.AddWakeSource(source);
        h.Start();
        h.clock.Advance(60);
    }
    // The event loop reading the news of what the test just did, then running what is due now.
    // As a platform tells it: news of any key where that is wanted, of a press where it is one.
    void News() {
        source.Happen(kWakeKeys | kWakePress);
        h.app.DrainWakeSources();
        h.clock.Advance(0);
    }
    void AdvanceTo(std::int64_t ms) { h.clock.Advance(ms - h.clock.Now()); }

    CoreHarness h;
    FakeWakeSource source{kWakeKeys | kWakePress | kWakePointer | kWakeStore};
};

TEST_F(ShortPress, ATapShowsAtOnceForExactlyTheShortestTimeThenWhatIsHeldNow) {
    struct Case {
        std::vector<int> held;  // held before and after the tap
        int tapped;
        int shown;
        int after;
    };
    const Case cases[] = {
        {{}, VK_LBUTTON, kLeftPic, kIdle},
        {{}, VK_RBUTTON, kRightPic, kIdle},
        {{VK_CONTROL}, VK_LBUTTON, kLeftCtrlPic, kCtrlPic},
        {{}, VK_CONTROL, kCtrlPic, kIdle},
    };
    for (const Case& c : cases) {
        h.input.ReleaseAll();
        for (int code : c.held) h.input.Hold({code});
        AdvanceTo(h.clock.Now() + 500);
        const std::int64_t tappedAt = h.clock.Now();
        h.input.Tap(c.tapped);
        News();
        EXPECT_EQ(h.clock.Now(), tappedAt);
        EXPECT_EQ(h.TopImage(), c.shown) << "tap of " << c.tapped;
        EXPECT_EQ(h.Overlay().AlphaBlendValue, 90);
        AdvanceTo(tappedAt + kShown - 1);
        EXPECT_EQ(h.TopImage(), c.shown) << "tap of " << c.tapped << ", grid ticks meanwhile";
        AdvanceTo(tappedAt + kShown);
        EXPECT_EQ(h.TopImage(), c.after) << "tap of " << c.tapped;
    }
}

// A platform that hears no events still shows a press that begins and ends between two samples
// when the next sample comes, with the modifiers held at the press.
TEST_F(ShortPress, APressHeardBetweenTwoSamplesCountsAsHeldAtTheNext) {
    h.input.Hold({VK_CONTROL});
    h.input.Tap(VK_LBUTTON);
    AdvanceTo(99);
    EXPECT_EQ(h.TopImage(), kIdle);
    AdvanceTo(100);
    EXPECT_EQ(h.TopImage(), kLeftCtrlPic);
    EXPECT_TRUE(h.Overlay().held[Input::kLeft]);
}

// A second press within the first's time shows at once beside it, and both stay for the second's
// time: the first is not cut short, and a chord whose parts are heard apart shows whole.
TEST_F(ShortPress, ANewPressWhileOneIsShownJoinsItAndGetsItsOwnTime) {
    struct Case {
        int first, second, shown;
    } cases[] = {{VK_LBUTTON, VK_RBUTTON, kLeftRightPic}, {VK_LBUTTON, VK_SHIFT, kLeftShiftPic}};
    for (const Case& c : cases) {
        const std::int64_t start = h.clock.Now();
        h.input.Tap(c.first);
        News();
        AdvanceTo(start + 30);
        h.input.Tap(c.second);
        News();
        EXPECT_EQ(h.TopImage(), c.shown) << c.first << " then " << c.second;
        AdvanceTo(start + 30 + kShown - 1);
        EXPECT_EQ(h.TopImage(), c.shown) << c.first << " then " << c.second;
        AdvanceTo(start + 30 + kShown);
        EXPECT_EQ(h.TopImage(), kIdle) << c.first << " then " << c.second;
        AdvanceTo(h.clock.Now() + 500);
    }
}

TEST_F(ShortPress, ALongPressShowsAtOnceAndItsReleaseToo) {
    h.input.Down(VK_LBUTTON);
    News();
    EXPECT_EQ(h.TopImage(), kLeftPic);
    AdvanceTo(333);
    h.input.Up(VK_LBUTTON);
    News();
    EXPECT_EQ(h.TopImage(), kIdle);
    EXPECT_EQ(h.Overlay().AlphaBlendValue, 200);
}

// Typing costs no click tick out of turn: only the watched buttons and modifiers bring one.
TEST_F(ShortPress, OtherKeysWaitForTheGrid) {
    const int before = h.clock.TicksOf(h.Overlay().clickTimer);
    h.input.Tap('A');
    News();
    EXPECT_EQ(h.clock.TicksOf(h.Overlay().clickTimer), before);
    h.input.Tap(VK_SHIFT);
    News();
    EXPECT_EQ(h.clock.TicksOf(h.Overlay().clickTimer), before + 1);
}

// Sampling alone: a press caught by one sample stays on screen as long as one heard.
TEST_F(ShortPress, APressSeenByOneSampleStaysTheShortestTime) {
    h.input.Hold({VK_CONTROL});
    AdvanceTo(100);
    EXPECT_EQ(h.TopImage(), kCtrlPic);
    h.input.ReleaseAll();
    AdvanceTo(100 + kShown - 1);
    EXPECT_EQ(h.TopImage(), kCtrlPic);
    AdvanceTo(100 + kShown);
    EXPECT_EQ(h.TopImage(), kIdle);
}

TEST_F(ShortPress, HideUntilClickShowsATapToo) {
    h.Settings().hideUntilClickCheck.SetChecked(true);
    AdvanceTo(200);
    EXPECT_EQ(h.Overlay().AlphaBlendValue, 1);
    h.input.Tap(VK_LBUTTON);
    News();
    EXPECT_EQ(h.Overlay().AlphaBlendValue, 90);
    AdvanceTo(200 + kShown);
    EXPECT_EQ(h.Overlay().AlphaBlendValue, 1);
}

// The caption keeps its own grid, and reads the inputs as the click display shows them.
TEST_F(ShortPress, TheCaptionNamesAKeyHeldWhileATapIsShown) {
    h.input.Hold({VK_TAB});
    AdvanceTo(150);
    h.input.Tap(VK_LBUTTON);
    News();
    AdvanceTo(199);
    EXPECT_EQ(h.Overlay().keyCaption.Caption, "");
    AdvanceTo(200);
    EXPECT_EQ(h.Overlay().keyCaption.Caption, "Tab");
}

}  // namespace
}  // namespace vp::test
