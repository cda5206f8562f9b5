#include <gtest/gtest.h>

#include "CoreHarness.h"

namespace vp::test {
namespace {

class TrayAndDrag : public ::testing::Test {
protected:
    void SetUp() override {
        h.store.Set(CoreHarness::kKey, "followpointer", 0);
        h.Start();
        h.clock.Advance(300);
    }
    CoreHarness h;
};

TEST_F(TrayAndDrag, TheMenuOffersItsFourCommandsInOrder) {
    TForm1& f = h.Form1();
    EXPECT_EQ(f.TrayIcon1.Hint, "Veltrane 1.0");
    EXPECT_TRUE(f.TrayIcon1.Visible);
    ASSERT_TRUE(f.TrayIcon1.Icon);
    EXPECT_EQ(f.TrayIcon1.Icon->width, 16);
    for (auto [x, y] : {std::pair{0, 0}, {15, 0}, {0, 15}, {15, 15}})
        EXPECT_EQ(f.TrayIcon1.Icon->At(x, y) >> 24, 0u) << x << "," << y;
    EXPECT_EQ(f.MenuItem1.Caption, "Settings");
    EXPECT_EQ(f.MenuItem2.Caption, "About");
    EXPECT_EQ(f.MenuItem3.Caption, "Homepage");
    EXPECT_EQ(f.MenuItem4.Caption, "Quit");
}

TEST_F(TrayAndDrag, AboutShowsTheOneWindowAndHomepageOpensTheProductPage) {
    h.app.Dispatch([&] { h.Form1().MenuItem2.Click(); });
    h.app.Dispatch([&] { h.Form1().MenuItem2.Click(); });
    EXPECT_TRUE(h.app.Form3().Visible);
    h.app.Form3().Close();
    EXPECT_FALSE(h.app.Form3().Visible);
    EXPECT_FALSE(h.app.Terminated());
    h.app.Dispatch([&] { h.Form1().MenuItem3.Click(); });
    EXPECT_EQ(h.opener.opened, std::vector<std::string>{"https://example.invalid/home"});
}

TEST_F(TrayAndDrag, QuitAndADoubleClickEndTheProgramAlsoWithTheOtherWindowsOpen) {
    h.Form1().MenuItem1.Click();
    h.Form1().MenuItem2.Click();
    h.Form1().MenuItem4.Click();
    EXPECT_TRUE(h.app.Terminated());
    // Nothing ticks after the end.
    h.input.Hold({17});
    h.clock.Advance(100);
    EXPECT_EQ(h.TopImage(), 1);

    CoreHarness other;
    other.Start();
    other.Form1().Image1MouseDown(MouseButton::mbLeft, {.left = true}, 3, 4);
    other.Form1().Image1DblClick();
    EXPECT_TRUE(other.app.Terminated());
}

TEST_F(TrayAndDrag, DraggingWithTheLeftButtonMovesTheWindowAndKeepsThePressedPointUnderThePointer) {
    TForm1& f = h.Form1();
    const int left = f.Left, top = f.Top;
    f.Image1MouseDown(MouseButton::mbLeft, {.left = true}, 10, 20);
    f.Image1MouseMove({.left = true}, 20, 23);
    EXPECT_EQ(f.Left, left + 10);
    EXPECT_EQ(f.Top, top + 3);
    // The window moved with the pointer: the same screen point is the pressed point again.
    f.Image1MouseMove({.left = true}, 10, 20);
    EXPECT_EQ(f.Left, left + 10);
    f.Image1MouseMove({.left = true, .ctrl = true}, 15, 20);
    EXPECT_EQ(f.Left, left + 15);
}

TEST_F(TrayAndDrag, OtherButtonsRecordTheOriginButNeverMove) {
    TForm1& f = h.Form1();
    const int left = f.Left;
    f.Image1MouseDown(MouseButton::mbRight, {.right = true}, 7, 8);
    EXPECT_EQ(f.DragOriginX, 7);
    EXPECT_EQ(f.DragOriginY, 8);
    f.Image1MouseMove({.right = true}, 30, 30);
    f.Image1MouseMove({}, 40, 40);
    EXPECT_EQ(f.Left, left);
}

}  // namespace
}  // namespace vp::test
