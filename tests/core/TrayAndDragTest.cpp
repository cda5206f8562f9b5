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
    OverlayWindow& f = h.Overlay();
    EXPECT_EQ(f.trayIcon.Hint, "Veltrane 1.0");
    EXPECT_TRUE(f.trayIcon.Visible);
    ASSERT_TRUE(f.trayIcon.Icon);
    EXPECT_EQ(f.trayIcon.Icon->width, 16);
    for (auto [x, y] : {std::pair{0, 0}, {15, 0}, {0, 15}, {15, 15}})
        EXPECT_EQ(f.trayIcon.Icon->At(x, y) >> 24, 0u) << x << "," << y;
    EXPECT_EQ(f.settingsItem.Caption, "Settings");
    EXPECT_EQ(f.aboutItem.Caption, "About");
    EXPECT_EQ(f.homepageItem.Caption, "Homepage");
    EXPECT_EQ(f.quitItem.Caption, "Quit");
}

TEST_F(TrayAndDrag, AboutShowsTheOneWindowAndHomepageOpensTheProductPage) {
    h.app.Dispatch([&] { h.Overlay().aboutItem.Click(); });
    h.app.Dispatch([&] { h.Overlay().aboutItem.Click(); });
    EXPECT_TRUE(h.app.About().Visible);
    h.app.About().Close();
    EXPECT_FALSE(h.app.About().Visible);
    EXPECT_FALSE(h.app.Terminated());
    h.app.Dispatch([&] { h.Overlay().homepageItem.Click(); });
    EXPECT_EQ(h.opener.opened, std::vector<std::string>{"https://example.invalid/home"});
}

TEST_F(TrayAndDrag, QuitAndADoubleClickEndTheProgramAlsoWithTheOtherWindowsOpen) {
    h.Overlay().settingsItem.Click();
    h.Overlay().aboutItem.Click();
    h.Overlay().quitItem.Click();
    EXPECT_TRUE(h.app.Terminated());
    // Nothing ticks after the end.
    h.input.Hold({17});
    h.clock.Advance(100);
    EXPECT_EQ(h.TopImage(), 1);

    CoreHarness other;
    other.Start();
    other.Overlay().OnIdleImagePress(MouseButton::kLeft, {.buttons = MouseButton::kLeft}, 3, 4);
    other.Overlay().OnIdleImageDoubleClick();
    EXPECT_TRUE(other.app.Terminated());
}

TEST_F(TrayAndDrag, DraggingWithTheLeftButtonMovesTheWindowAndKeepsThePressedPointUnderThePointer) {
    OverlayWindow& f = h.Overlay();
    const int left = f.Left, top = f.Top;
    f.OnIdleImagePress(MouseButton::kLeft, {.buttons = MouseButton::kLeft}, 10, 20);
    f.OnIdleImageMove({.buttons = MouseButton::kLeft}, 20, 23);
    EXPECT_EQ(f.Left, left + 10);
    EXPECT_EQ(f.Top, top + 3);
    // The window moved with the pointer: the same screen point is the pressed point again.
    f.OnIdleImageMove({.buttons = MouseButton::kLeft}, 10, 20);
    EXPECT_EQ(f.Left, left + 10);
    f.OnIdleImageMove({.buttons = MouseButton::kLeft, .ctrl = true}, 15, 20);
    EXPECT_EQ(f.Left, left + 15);
}

TEST_F(TrayAndDrag, OtherButtonsRecordTheOriginButNeverMove) {
    OverlayWindow& f = h.Overlay();
    const int left = f.Left;
    f.OnIdleImagePress(MouseButton::kRight, {.buttons = MouseButton::kRight}, 7, 8);
    EXPECT_EQ(f.dragOriginX, 7);
    EXPECT_EQ(f.dragOriginY, 8);
    f.OnIdleImageMove({.buttons = MouseButton::kRight}, 30, 30);
    f.OnIdleImageMove({}, 40, 40);
    EXPECT_EQ(f.Left, left);
}

}  // namespace
}  // namespace vp::test
