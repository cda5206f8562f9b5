#include <gtest/gtest.h>

#include "BlockText.h"
#include "CoreHarness.h"
#include "present/OverlayFramePresenter.h"

namespace vp::test {
namespace {

// Which items a frame changed, as a word per item, for readable failures.
std::string Changed(const OverlayFrameChanges& c) {
    std::string s;
    const std::pair<bool, const char*> items[] = {
        {c.visible, "visible"},   {c.size, "size"},       {c.place, "place"},
        {c.alpha, "alpha"},       {c.onTop, "onTop"},     {c.clicksThrough, "clicksThrough"},
        {c.colorKey, "colorKey"}, {c.picture, "picture"}, {c.shape, "shape"}};
    for (const auto& [changed, name] : items)
        if (changed) s += std::string(s.empty() ? "" : " ") + name;
    return s;
}

// The real overlay model, started on fakes: the frames a view would be asked to apply.
class OverlayFrames : public ::testing::Test {
protected:
    void SetUp() override {
        h.store.Set(CoreHarness::kKey, "followpointer", 0);
        h.Start();
        h.clock.Advance(300);
    }
    OverlayWindow& form() { return h.Overlay(); }

    CoreHarness h;
    BlockText text;
    OverlayFramePresenter presenter{h.Overlay(), text};
    OverlayScreen screen;
};

TEST_F(OverlayFrames, TheFirstFrameBringsEverythingAndAnUnchangedModelNothing) {
    ASSERT_TRUE(form().Visible);
    form().AlphaBlend = true;
    form().AlphaBlendValue = 200;
    const OverlayFrameChanges first = presenter.Next(screen);
    // The window was made with the form's stay-on-top.
    EXPECT_EQ(Changed(first), "visible size place alpha clicksThrough colorKey picture shape");
    const OverlayFrame& f = presenter.Frame();
    EXPECT_TRUE(f.visible);
    EXPECT_EQ(f.left, form().Left);
    EXPECT_EQ(f.top, form().Top);
    EXPECT_EQ(f.width, form().Width);
    EXPECT_EQ(f.height, form().Height);
    EXPECT_EQ(f.alpha, 200);
    EXPECT_EQ(f.onTop, form().Style == FormStyle::kStayOnTop);
    EXPECT_FALSE(f.clicksThrough);
    EXPECT_EQ(f.colorKey, form().ColorKey);
    EXPECT_EQ(presenter.Picture().Width(), form().Width);
    EXPECT_EQ(form().screenWidth, form().Width);

    EXPECT_EQ(Changed(presenter.Next(screen)), "");
    EXPECT_FALSE(presenter.Next(screen).Any());
}

TEST_F(OverlayFrames, EachChangeOfTheModelChangesItsOwnItems) {
    presenter.Next(screen);
    const struct {
        const char* what;
        std::function<void()> change;
        const char* changed;
    } steps[] = {
        {"a move", [&] { form().Left += 7; }, "place"},
        {"another opacity", [&] { form().AlphaBlend = true, form().AlphaBlendValue = 90; },
         "alpha"},
        {"an opacity that shows nothing lets clicks through", [&] { form().AlphaBlendValue = 1; },
         "alpha clicksThrough"},
        {"and back", [&] { form().AlphaBlend = false; }, "alpha clicksThrough"},
        {"stay-on-top", [&] { form().Style = FormStyle::kNormal; }, "onTop"},
        {"hidden", [&] { form().Visible = false; }, "visible"},
        {"shown", [&] { form().Visible = true; }, "visible"},
        {"a picture hidden", [&] { form().IdleImage().Visible = false; }, "picture shape"},
        {"a larger window", [&] { form().Width += 10; }, "size picture shape"},
        {"no colour key", [&] { form().ColorKey.reset(); }, "colorKey shape"},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        s.change();
        EXPECT_EQ(Changed(presenter.Next(screen)), s.changed);
    }
}

// A stored size far out of range must not reach the window system; a scaled screen shows the
// window larger, which following the pointer must know.
TEST_F(OverlayFrames, SizesStayWithinTheDesktopAndScaleOnTheScreen) {
    screen.desktopWidth = 1024;
    screen.desktopHeight = 768;
    form().Width = 1000000;
    form().Height = -5;
    presenter.Next(screen);
    EXPECT_EQ(presenter.Frame().width, 1024);
    EXPECT_EQ(presenter.Frame().height, 1);
    EXPECT_EQ(presenter.Picture().Width(), 1024);

    form().Width = 40;
    form().Height = 30;
    screen.scale = 2;
    EXPECT_EQ(Changed(presenter.Next(screen)), "size picture shape");
    EXPECT_EQ(presenter.Frame().deviceWidth, 80);
    EXPECT_EQ(presenter.Picture().Height(), 60);
    EXPECT_EQ(form().screenWidth, 80);
    EXPECT_EQ(form().screenHeight, 60);
}

// Where nothing blends the opacity, the shape shows it: a new opacity cuts the shape anew.
TEST_F(OverlayFrames, WithoutBlendingTheShapeFollowsTheOpacity) {
    screen.opacityShows = false;
    form().AlphaBlend = true;
    form().AlphaBlendValue = 255;
    presenter.Next(screen);
    EXPECT_FALSE(presenter.Shape().thinned);
    form().AlphaBlendValue = 128;
    EXPECT_EQ(Changed(presenter.Next(screen)), "alpha shape");
    EXPECT_TRUE(presenter.Shape().thinned);
    screen.opacityShows = true;  // a compositing manager started
    EXPECT_EQ(Changed(presenter.Next(screen)), "shape");
    EXPECT_FALSE(presenter.Shape().thinned);
}

// Presses go where OverlayPressRouter says; a double-click reaches the model only from the left
// button on the idle picture.
TEST_F(OverlayFrames, PressesOnTheIdlePictureReachItsHandlers) {
    presenter.Next(screen);
    const Image& idle = form().IdleImage();
    const int x = idle.Left + 1, y = idle.Top + 1;
    using P = OverlayFramePresenter;
    // Right, right: a double-click of the right button is none the model takes.
    presenter.Press(x, y, MouseButton::kRight, {}, {0, 0, 1000});
    const P::Reach right = presenter.Press(x, y, MouseButton::kRight, {}, {0, 0, 1100});
    EXPECT_TRUE(right.press);
    EXPECT_FALSE(right.doubleClick);
    EXPECT_FALSE(presenter.HoldsPointer());
    presenter.Release({});

    const P::Reach first = presenter.Press(x, y, MouseButton::kLeft, {}, {0, 0, 2000});
    EXPECT_FALSE(first.doubleClick);
    presenter.Release({});
    const P::Reach left = presenter.Press(x, y, MouseButton::kLeft, {}, {0, 0, 2100});
    EXPECT_TRUE(left.press);
    EXPECT_TRUE(left.doubleClick);
    EXPECT_TRUE(presenter.HoldsPointer());
    EXPECT_TRUE(presenter.MovesReachIdleImage());
    presenter.Release({});
    EXPECT_FALSE(presenter.MovesReachIdleImage());

    // Off every control, the second press of a double-click reaches nothing.
    presenter.Press(-1, -1, MouseButton::kLeft, {}, {0, 0, 3000});
    const P::Reach outside = presenter.Press(-1, -1, MouseButton::kLeft, {}, {0, 0, 3100});
    EXPECT_FALSE(outside.press);
    EXPECT_FALSE(outside.doubleClick);
}

// A point on the screen in the idle picture: its place in the window is scaled with the window.
TEST_F(OverlayFrames, ScreenPointsInTheIdlePicture) {
    form().Left = 100;
    form().Top = 50;
    const Image& idle = form().IdleImage();
    const auto p = presenter.InIdleImage(110.0, 60.4, 2.0);
    EXPECT_EQ(p.x, 10 - 2 * idle.Left);
    EXPECT_EQ(p.y, 10 - 2 * idle.Top);
}

}  // namespace
}  // namespace vp::test
