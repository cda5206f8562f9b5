#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CoreHarness.h"
#include "present/OverlayPressRouter.h"

namespace vp::test {
namespace {

using Router = OverlayPressRouter;
constexpr MouseButtons L = MouseButton::kLeft, M = MouseButton::kMiddle, R = MouseButton::kRight,
                       None{};

// The model as a view sees it: the router remembers the pictures at every dispatch, as the views'
// sync does, and the click display ticks on the virtual clock.
class PressRouting : public ::testing::Test {
protected:
    void SetUp() override {
        h.store.Set(CoreHarness::kKey, "followpointer", 0);
        h.app.OnDispatched = [this] { router.Remember(); };
        h.Start();
        h.clock.Advance(300);
    }
    // The click display's next tick finds these buttons held (pressed on the overlay or anywhere).
    void Tick(MouseButtons buttons) {
        h.input.ReleaseAll();
        if (buttons.Has(MouseButton::kLeft)) h.input.Hold({1});
        if (buttons.Has(MouseButton::kRight)) h.input.Hold({2});
        if (buttons.Has(MouseButton::kMiddle)) h.input.Hold({4});
        // Past a press's shortest time on screen, so that a release shows at once.
        h.clock.Advance(!buttons.Empty() ? 50 : OverlayWindow::kShortestPressShownMs + 50);
    }
    // The state picture (1..36) a control is, 0 for none and -1 for another control.
    int Number(const Control* c) {
        if (!c) return 0;
        for (int n = 1; n <= OverlayWindow::kStateImageCount; ++n)
            if (c == &h.Overlay().StateImage(n)) return n;
        return -1;
    }

    CoreHarness h;
    Router router{h.Overlay()};
};

// One thing happening, and the state picture expected to get it (0: none).
struct Step {
    enum Kind {
        kTick,      // the click display finds `buttons` held; no expectation
        kPress,     // `pressed` on the picture with `buttons` held before it
        kPressOff,  // `pressed` on the window outside every control
        kMove,      // a move: the control it goes to
        kRelease,   // a button comes up with `buttons` still held: the control captured after
    } kind;
    MouseButtons buttons;
    int expected = 0;
    MouseButton pressed = MouseButton::kLeft;
};

struct Sequence {
    const char* name;
    std::vector<Step> steps;
};

TEST_F(PressRouting, PressesAndMovesReachTheControlTheRuleNames) {
    using S = Step;
    constexpr MouseButton kRight = MouseButton::kRight, kLeft = MouseButton::kLeft;
    const std::vector<Sequence> sequences = {
        {"a right press during a left drag keeps the idle picture",
         {{S::kPress, None, 1},
          {S::kTick, L},
          {S::kMove, L, 1},
          {S::kPress, L, 1, kRight},
          {S::kTick, L | R},
          {S::kRelease, L, 1},
          {S::kTick, L},
          {S::kMove, L, 1},
          {S::kRelease, None, 0},
          {S::kMove, None, 0}}},
        {"a press the click display has already shown still reaches the idle picture",
         {{S::kTick, L}, {S::kPress, None, 1}, {S::kMove, L, 1}}},
        {"a left press while the right button is held elsewhere reaches the right picture",
         {{S::kTick, R},
          {S::kPress, R, 3},
          {S::kTick, L | R},
          {S::kMove, L | R, 3},
          {S::kRelease, R, 3},
          {S::kRelease, None, 0}}},
        {"a right press on the idle picture takes no capture: a left press then meets its picture",
         {{S::kPress, None, 1, kRight},
          {S::kMove, R, 0},
          {S::kTick, R},
          {S::kPress, R, 3, kLeft},
          {S::kMove, L | R, 3}}},
        {"the middle picture likewise, and the capture lasts while any button is down",
         {{S::kTick, M}, {S::kPress, M, 4}, {S::kRelease, M, 4}, {S::kPress, M, 4}}},
        {"after all buttons are up a press is judged afresh",
         {{S::kTick, R},
          {S::kPress, R, 3},
          {S::kRelease, None, 0},
          {S::kTick, None},
          {S::kPress, None, 1},
          {S::kRelease, None, 0},
          {S::kTick, R},
          {S::kPress, R, 3}}},
        {"a press on no control captures nothing, so the next one is judged afresh",
         {{S::kPressOff, None, 0}, {S::kMove, L, 0}, {S::kTick, R}, {S::kPress, R, 3}}},
    };
    for (const Sequence& seq : sequences) {
        SCOPED_TRACE(seq.name);
        Tick(None);
        router.Drop();
        int i = 0;
        for (const Step& s : seq.steps) {
            SCOPED_TRACE("step " + std::to_string(i++));
            switch (s.kind) {
                case Step::kTick:
                    Tick(s.buttons);
                    break;
                case Step::kPress:
                    EXPECT_EQ(Number(router.Press(5, 5, s.pressed, s.buttons)), s.expected);
                    break;
                case Step::kPressOff:
                    EXPECT_EQ(Number(router.Press(-1, -1, s.pressed, s.buttons)), s.expected);
                    break;
                case Step::kMove:
                    EXPECT_EQ(Number(router.Captured()), s.expected);
                    break;
                case Step::kRelease:
                    router.Release(s.buttons);
                    EXPECT_EQ(Number(router.Captured()), s.expected);
                    break;
            }
        }
    }
}

TEST_F(PressRouting, APressBeforeAnyPicturesWereSeenWithItsButtonsGoesByThePicturesNow) {
    OverlayPressRouter fresh{h.Overlay()};
    EXPECT_EQ(Number(fresh.Press(5, 5, MouseButton::kLeft, L | M | R)), 1);
    Tick(R);
    OverlayPressRouter later{h.Overlay()};
    EXPECT_EQ(Number(later.Press(5, 5, MouseButton::kLeft, None)), 3);
}

TEST_F(PressRouting, TheHintShowsOnlyOverTheVisibleIdlePictureWhenItHasOne) {
    Image& idle = h.Overlay().IdleImage();
    const std::string hint = idle.Hint;
    ASSERT_TRUE(idle.ShowHint);
    ASSERT_NE(hint.find("\r\n"), std::string::npos);  // the line break reaches the views as is
    EXPECT_EQ(router.HintAt(5, 5), hint);
    EXPECT_EQ(router.HintAt(-1, 5), "");
    EXPECT_EQ(router.HintAt(5, idle.Height + 2), "");  // the caption strip below the picture

    idle.ShowHint = false;
    EXPECT_EQ(router.HintAt(5, 5), "");
    idle.ShowHint = true;
    idle.Hint.clear();
    EXPECT_EQ(router.HintAt(5, 5), "");
    idle.Hint = hint;

    // Under a raised picture, and hidden, it has no hint: the hint goes by the pictures now.
    Tick(L);
    EXPECT_EQ(router.HintAt(5, 5), "");
    Tick(None);
    EXPECT_EQ(router.HintAt(5, 5), hint);
    idle.Visible = false;
    EXPECT_EQ(router.HintAt(5, 5), "");
}

// The system's rule, 500 ms and a 4 x 4 rectangle here: the second press of the same button, soon
// and near enough; a third starts anew.
TEST(DoubleClicks, TheSecondPressOfAButtonSoonAndNearIsADoubleClick) {
    struct Press {
        MouseButton button;
        int x;
        int y;
        std::uint32_t timeMs;
        bool second;
    };
    constexpr MouseButton kL = MouseButton::kLeft, kR = MouseButton::kRight;
    const struct {
        const char* name;
        std::vector<Press> presses;
    } cases[] = {
        {"two quick presses in place", {{kL, 10, 10, 1000, false}, {kL, 10, 10, 1200, true}}},
        {"a third press starts anew",
         {{kL, 10, 10, 1000, false},
          {kL, 10, 10, 1100, true},
          {kL, 10, 10, 1200, false},
          {kL, 10, 10, 1300, true}}},
        {"just within the time and the rectangle",
         {{kL, 10, 10, 1000, false}, {kL, 12, 8, 1500, true}}},
        {"too late", {{kL, 10, 10, 1000, false}, {kL, 10, 10, 1501, false}}},
        {"too far", {{kL, 10, 10, 1000, false}, {kL, 13, 10, 1100, false}}},
        {"another button in between",
         {{kL, 10, 10, 1000, false}, {kR, 10, 10, 1100, false}, {kL, 10, 10, 1200, false}}},
        {"across the clock's wrap", {{kL, 0, 0, 0xFFFFFF00u, false}, {kL, 0, 0, 0x40, true}}},
        {"a press seen earlier than the one before",
         {{kL, 0, 0, 5000, false}, {kL, 0, 0, 4900, false}}},
    };
    CoreHarness h;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Router router(h.Overlay(), {500, 4, 4});
        for (const Press& p : c.presses)
            EXPECT_EQ(router.SecondClick(p.button, {p.x, p.y, p.timeMs}), p.second);
    }
}

}  // namespace
}  // namespace vp::test
