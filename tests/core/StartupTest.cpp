#include <gtest/gtest.h>

#include "CoreHarness.h"
#include "core/ExeBaseName.h"
#include "core/MousePicture.h"

namespace vp::test {
namespace {

TEST(ExecutableBaseName, FollowsEachPlatformsRule) {
    const PlatformRules windows{'\\', 4};
    const PlatformRules linux{'/', 0};
    struct Case {
        const char* path;
        const PlatformRules* rules;
        const char* base;
    };
    for (auto c : {Case{"C:\\Tools\\Pointer.exe", &windows, "Pointer"},
                   Case{"C:\\Tools\\my.copy.EXE", &windows, "my.copy"},
                   Case{"C:\\Tools\\a.ex", &windows, ""}, Case{"C:\\Tools\\abcd", &windows, ""},
                   Case{"C:/Tools/x/Pointer.exe", &windows, "C:/Tools/x/Pointer"},
                   Case{"Pointer2.exe", &windows, "Pointer2"},
                   Case{"/opt/veltrane/VeltranePro 2", &linux, "VeltranePro 2"},
                   Case{"/opt/veltrane/my.copy", &linux, "my.copy"}, Case{"/usr/bin/", &linux, ""},
                   Case{"relative\\name", &linux, "relative\\name"}})
        EXPECT_EQ(ExeBaseNameOf(c.path, *c.rules), c.base) << c.path;
}

class Startup : public ::testing::Test {
protected:
    CoreHarness h;
    static inline const std::string& kKey = CoreHarness::kKey;
};

TEST_F(Startup, CreationLoadsFromTheLastImageDownThenTheDefaultPicture) {
    h.Create();
    ASSERT_EQ(h.pictures.loaded.size(), 37u);
    EXPECT_EQ(h.pictures.loaded[0], "img/mouse-empty-left-middle-right.png");
    EXPECT_EQ(h.pictures.loaded[35], "img/mouse-empty.png");
    EXPECT_EQ(h.pictures.loaded[36], "img/mouse-empty.png");
    EXPECT_EQ(h.Overlay().exePath, "/opt/veltrane/VeltranePro");
    EXPECT_EQ(h.Overlay().exeBaseName, "VeltranePro");
    EXPECT_EQ(h.Overlay().ColorKey, kKeyColor);
}

TEST_F(Startup, NothingStoredGivesTheDefaultSizeWrittenBackAndAppliedAtOnce) {
    h.Create();
    EXPECT_EQ(h.Overlay().pictureWidth, 32);
    EXPECT_EQ(h.Overlay().pictureHeight, 48);
    EXPECT_EQ(h.store.Get(kKey, "width"), 32);
    EXPECT_EQ(h.store.Get(kKey, "height"), 48);
    EXPECT_EQ(h.Overlay().Width, 32);
    EXPECT_EQ(h.Overlay().Height, 48 + OverlayWindow::kCaptionStrip);
    for (int n = 1; n <= 36; ++n) {
        const Image& image = h.Overlay().StateImage(n);
        EXPECT_TRUE(image.Stretch);
        EXPECT_EQ(image.Width, 32);
        EXPECT_EQ(image.Height, 48);
        EXPECT_EQ(image.Left, 0);
        EXPECT_EQ(image.Top, 0);
        EXPECT_EQ(image.Visible, n == 1);
    }
    EXPECT_EQ(h.TopImage(), 1);
}

TEST_F(Startup, StoredSizeLimitsAreCheckedEachByItself) {
    struct Case {
        std::int32_t width, height, usedWidth, usedHeight;
    };
    for (auto c : {Case{700, 700, 700, 700}, Case{10, 20, 10, 20}, Case{701, 19, 32, 48},
                   Case{9, 300, 32, 300}, Case{100, 701, 100, 48}, Case{-5, 0, 32, 48}}) {
        CoreHarness t;
        t.store.Set(kKey, "width", c.width);
        t.store.Set(kKey, "height", c.height);
        t.Create();
        EXPECT_EQ(t.Overlay().pictureWidth, c.usedWidth) << c.width;
        EXPECT_EQ(t.Overlay().pictureHeight, c.usedHeight) << c.height;
        EXPECT_EQ(t.store.Get(kKey, "width"), c.usedWidth);
        EXPECT_EQ(t.store.Get(kKey, "height"), c.usedHeight);
        EXPECT_EQ(t.Overlay().StateImage(36).Width, c.usedWidth);
        // The window takes the picture's size with the caption strip before it first shows.
        EXPECT_EQ(t.Overlay().Width, c.usedWidth);
        EXPECT_EQ(t.Overlay().Height, c.usedHeight + OverlayWindow::kCaptionStrip);
    }
}

// The window shows as it stays from its first frame: no tick (the click display at 50 ms, the
// start-up fill at 100) changes its opacity while nothing is held.
TEST_F(Startup, TheFirstFrameHasTheStoredOpacityOrHidesUntilAClick) {
    for (const std::int32_t hide : {0, 1}) {
        CoreHarness t;
        t.store.Set(kKey, "noclick", 90);
        t.store.Set(kKey, "hideuntilclick", hide);
        t.Start();
        const std::uint8_t want = hide ? 1 : 90;
        EXPECT_EQ(t.Overlay().AlphaBlendValue, want) << hide;
        for (int ms = 0; ms < 300; ms += 10) {
            t.clock.Advance(10);
            EXPECT_EQ(t.Overlay().AlphaBlendValue, want) << hide << " at " << ms + 10;
        }
    }
}

TEST_F(Startup, AMissingPictureIsReportedAndOkGoesOnStoringNothing) {
    h.pictures.missing = {"img/mouse-empty-left-middle-right.png"};
    h.store.Set(kKey, "width", 50);
    h.store.Set(kKey, "height", 70);
    h.Start();
    ASSERT_EQ(h.errorBox.shown.size(), 1u);
    EXPECT_EQ(h.errorBox.shown[0].title, "VeltranePro");
    EXPECT_EQ(h.errorBox.shown[0].text,
              "Unable to open file \"img/mouse-empty-left-middle-right.png\".\n\n"
              "Press OK to ignore and risk data corruption.\nPress Cancel to kill the program.");
    EXPECT_EQ(h.process.kills, 0);
    // OK: the program goes on with the copy's own settings, the pictures that did load and the
    // stored size; the one that failed keeps its built-in copy.
    EXPECT_EQ(h.pictures.loaded.size(), 36u);
    EXPECT_EQ(h.Overlay().StateImage(36).Picture->argb, DesignerPicture(36)->argb);
    EXPECT_EQ(h.Overlay().exeBaseName, "VeltranePro");
    EXPECT_EQ(h.Overlay().SettingsKey(), kKey);
    h.store.Set(kKey, "noclick", 77);
    h.clock.Advance(150);
    EXPECT_EQ(h.Overlay().AlphaBlendValue, 77);
    // No first run was faked in the product's key.
    EXPECT_FALSE(h.store.Has(CoreHarness::kRootKey, "firstime"));
    EXPECT_FALSE(h.store.Has(CoreHarness::kRootKey, "noclick"));
    EXPECT_FALSE(h.Settings().Visible);
    EXPECT_EQ(h.Overlay().pictureWidth, 50);
    EXPECT_EQ(h.Overlay().StateImage(2).Width, 50);
    EXPECT_EQ(h.Overlay().StateImage(2).Height, 70);
    h.clock.Advance(400);
    EXPECT_EQ(h.Overlay().Width, 50);
    EXPECT_EQ(h.Overlay().Height, 70 + OverlayWindow::kCaptionStrip);
    EXPECT_EQ(h.store.Get(kKey, "width"), 50);
    EXPECT_EQ(h.store.Get(kKey, "height"), 70);
    EXPECT_FALSE(h.app.Settings().Visible);
    EXPECT_TRUE(h.Overlay().Visible);
    h.input.Hold({17});
    h.clock.Advance(50);
    EXPECT_EQ(h.TopImage(), 5);
}

TEST_F(Startup, CancelInTheErrorBoxEndsTheProgramAtOnce) {
    h.pictures.missing = {"img/mouse-left.png"};
    h.errorBox.answerOk = false;
    h.Create();
    EXPECT_EQ(h.process.kills, 1);
    EXPECT_EQ(h.errorBox.shown.size(), 1u);
}

TEST_F(Startup, ADefaultSizeThatCannotBeStoredIsReportedOnceAndUsed) {
    h.store.failWrites = true;
    h.Start();
    ASSERT_EQ(h.errorBox.shown.size(), 1u);
    EXPECT_NE(h.errorBox.shown[0].text.find("\"width\""), std::string::npos);
    for (int n = 1; n <= 36; ++n) {
        const Image& image = h.Overlay().StateImage(n);
        EXPECT_TRUE(image.Stretch) << n;
        EXPECT_EQ(image.Width, 32) << n;
        EXPECT_EQ(image.Height, 48) << n;
    }
    // The Settings window's fill writes what it finds again, and fails the same way: no more boxes,
    // and the window takes the size with its strip for the caption.
    h.clock.Advance(1000);
    EXPECT_EQ(h.errorBox.shown.size(), 1u);
    EXPECT_FALSE(h.Overlay().startupTimer.Enabled());
    EXPECT_EQ(h.Overlay().Width, 32);
    EXPECT_EQ(h.Overlay().Height, 48 + OverlayWindow::kCaptionStrip);
}

TEST_F(Startup, NoTimerTicksBeforeTheFormsExistAndRun) {
    h.Create();
    h.input.Hold({17});
    h.clock.Advance(500);
    EXPECT_EQ(h.TopImage(), 1);
    h.app.Run(h.clock);
    h.clock.Advance(50);
    EXPECT_EQ(h.TopImage(), 5);
}

TEST_F(Startup, TheDefaultPictureTakesItsNaturalSizeOnlyAfterCreation) {
    h.store.Set(kKey, "width", 5);
    h.Create();
    EXPECT_EQ(h.Overlay().DefaultImage().Width, 32);
    EXPECT_TRUE(h.Overlay().DefaultImage().Visible);
    EXPECT_EQ(h.Overlay().DefaultImage().Left, 68);
    EXPECT_EQ(h.Overlay().DefaultImage().Top, 40);
}

}  // namespace
}  // namespace vp::test
