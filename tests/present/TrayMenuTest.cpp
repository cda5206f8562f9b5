#include <gtest/gtest.h>

#include "CoreHarness.h"
#include "present/TrayMenu.h"

namespace vp::test {
namespace {

TEST(TrayMenu, ListsTheOverlaysItemsInMenuOrderAndRunsTheChosenOne) {
    CoreHarness h;
    h.Start();
    TrayMenu tray(h.app);
    const char* captions[] = {"Settings", "About", "Homepage", "Quit"};
    for (std::size_t i = 0; i < TrayMenu::kItemCount; ++i)
        EXPECT_EQ(tray.Item(i).Caption, captions[i]) << i;

    tray.Choose(1);
    EXPECT_TRUE(h.app.About().Visible);
    tray.Choose(TrayMenu::kItemCount);  // beyond the menu: nothing, no crash
    tray.Choose(0);
    EXPECT_TRUE(h.app.Settings().Visible);
}

TEST(TrayMenu, AsksForTheIconUntilItIsShown) {
    CoreHarness h;
    h.Start();
    TrayMenu tray(h.app);
    ASSERT_TRUE(h.Overlay().trayIcon.Visible);
    EXPECT_EQ(tray.VisibilityChange(false), std::optional<bool>(true));
    // A shell that refused the icon is asked again at the next sync.
    EXPECT_EQ(tray.VisibilityChange(false), std::optional<bool>(true));
    EXPECT_EQ(tray.VisibilityChange(true), std::nullopt);
    h.Overlay().trayIcon.Visible = false;
    EXPECT_EQ(tray.VisibilityChange(true), std::optional<bool>(false));
}

}  // namespace
}  // namespace vp::test
