#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "CoreHarness.h"

namespace vp::test {
namespace {

const std::string& kKey = CoreHarness::kKey;

class Follow : public ::testing::Test {
protected:
    void StartWith(std::int32_t follow) {
        h.store.Set(kKey, "followpointer", follow);
        h.store.Set(kKey, "width", 40);
        h.store.Set(kKey, "height", 60);
        h.input.cursorX = 500;
        h.input.cursorY = 300;
        h.Start();
    }
    CoreHarness h;
};

TEST_F(Follow, TheWindowSitsRightOfThePointerFromItsFirstShowAtThePicturesSize) {
    StartWith(1);
    EXPECT_TRUE(h.Overlay().followActive);
    EXPECT_EQ(h.Overlay().Left, 505);
    EXPECT_EQ(h.Overlay().Top, 300);
    EXPECT_EQ(h.Overlay().Width, 40);
    EXPECT_EQ(h.Overlay().Height, 60 + OverlayWindow::kCaptionStrip);
    h.input.cursorX = 1279;
    h.input.cursorY = 1023;
    h.clock.Advance(45);
    EXPECT_EQ(h.Overlay().Left, 1284);
    EXPECT_EQ(h.Overlay().Top, 1023);
}

TEST_F(Follow, AnyValueButOneNeverFollows) {
    for (std::int32_t value : {0, 2, -1, ISettingsStore::kFailure}) {
        CoreHarness t;
        t.Start();
        t.clock.Advance(150);  // past start-up, whose fill would store a repaired value
        if (value == ISettingsStore::kFailure)
            t.store.Erase(kKey, "followpointer");
        else
            t.store.Set(kKey, "followpointer", value);
        t.clock.Advance(1000);
        EXPECT_EQ(t.Overlay().followActive, 0) << value;
        EXPECT_EQ(t.Overlay().Left, 359) << value;
    }
}

// An editor rewriting the file, the file replaced by a folder or garbage or made unreadable, the
// folder gone: following goes on as it was, and so does staying put. A file that reads but lacks
// the value says off.
TEST_F(Follow, SettingsThatCannotBeReadKeepFollowingAsItIs) {
    struct Case {
        const char* what;
        std::function<void(MemorySettingsStore&)> fail;
        bool keeps;
    };
    const Case cases[] = {
        {"unreadable", [](MemorySettingsStore& s) { s.failReads = true; }, true},
        {"garbage",
         [](MemorySettingsStore& s) {
             for (const char* name : {"followpointer", "width", "height", "noclick", "onclick"})
                 s.SetUnreadable(kKey, name);
         },
         true},
        {"the value alone missing", [](MemorySettingsStore& s) { s.Erase(kKey, "followpointer"); },
         false},
    };
    for (const Case& c : cases) {
        for (const std::int32_t follow : {1, 0}) {
            CoreHarness t;
            t.store.Set(kKey, "followpointer", follow);
            t.store.Set(kKey, "width", 40);
            t.store.Set(kKey, "height", 60);
            t.input.cursorX = 500;
            t.input.cursorY = 300;
            t.Start();
            t.clock.Advance(300);
            const int left = t.Overlay().Left;
            c.fail(t.store);
            t.clock.Advance(400);  // the size refreshes have read it
            t.input.cursorX = 700;
            t.clock.Advance(600);
            const bool following = c.keeps && follow == 1;
            EXPECT_EQ(t.Overlay().followActive, following) << c.what << " " << follow;
            EXPECT_EQ(t.Overlay().Left, following ? 705 : left) << c.what << " " << follow;
            t.store.failReads = false;
            t.store.Set(kKey, "followpointer", 1);
            t.store.Set(kKey, "width", 40);
            t.store.Set(kKey, "height", 60);
            t.clock.Advance(400);
            EXPECT_TRUE(t.Overlay().followActive) << c.what << " " << follow;
        }
    }
}

TEST_F(Follow, SwitchedOffTheWindowStopsWhereItIsAtTheNextSizeRefresh) {
    StartWith(1);
    h.clock.Advance(300);
    h.store.Set(kKey, "followpointer", 0);
    h.input.cursorX = 700;
    h.clock.Advance(100);  // refresh at 400 switches it off
    const int left = h.Overlay().Left;
    h.clock.Advance(1000);
    EXPECT_EQ(h.Overlay().Left, left);
    EXPECT_EQ(h.Overlay().followActive, 0);
}

TEST_F(Follow, AnUnreadablePointerLeavesTheWindowWhereItIs) {
    StartWith(1);
    h.clock.Advance(250);
    h.input.cursorReadable = false;
    h.input.cursorX = 900;
    h.clock.Advance(100);
    EXPECT_EQ(h.Overlay().Left, 505);
}

TEST_F(Follow, ANewSizeReachesTheImagesWithinOneRefreshAndTheWindowWithinTwo) {
    StartWith(0);
    h.Settings().Show();
    h.clock.Advance(200);
    EXPECT_EQ(h.Overlay().Width, 40);
    EXPECT_EQ(h.Overlay().Height, 78);
    h.store.Set(kKey, "width", 120);
    h.store.Set(kKey, "height", 90);
    h.clock.Advance(200);
    EXPECT_EQ(h.Overlay().StateImage(17).Width, 120);
    EXPECT_EQ(h.Overlay().StateImage(1).Height, 90);
    EXPECT_EQ(h.Overlay().Width, 40);
    h.clock.Advance(200);
    EXPECT_EQ(h.Overlay().Width, 120);
    EXPECT_EQ(h.Overlay().Height, 90 + 18);
}

TEST_F(Follow, WithTheSettingsWindowClosedOnlyTheWindowTakesTheNewSize) {
    StartWith(0);
    h.clock.Advance(150);
    h.store.Set(kKey, "width", 120);
    h.clock.Advance(400);
    EXPECT_EQ(h.Overlay().Width, 120);
    EXPECT_EQ(h.Overlay().StateImage(1).Width, 40);
}

TEST_F(Follow, AnUnreadableOrImpossibleSizeKeepsTheSizeInUse) {
    StartWith(0);
    h.Settings().Show();
    h.clock.Advance(400);
    const int width = h.Overlay().Width, height = h.Overlay().Height;
    ASSERT_EQ(h.Overlay().StateImage(1).Width, width);
    h.store.failReads = true;
    h.clock.Advance(400);
    EXPECT_EQ(h.Overlay().StateImage(1).Width, width);
    EXPECT_EQ(h.Overlay().Width, width);
    EXPECT_EQ(h.Overlay().Height, height);
    EXPECT_FALSE(h.Overlay().followActive);  // and an unreadable follow flag keeps it as it is
    h.store.failReads = false;
    for (std::int32_t stray : {9, 701, -3, 1 << 20}) {
        h.store.Set(kKey, "width", stray);
        h.store.Set(kKey, "height", stray);
        h.clock.Advance(400);
        EXPECT_EQ(h.Overlay().Width, width) << stray;
        EXPECT_EQ(h.Overlay().Height, height) << stray;
    }
    // A height the Settings window allows but start-up would not still applies while running.
    h.store.Set(kKey, "height", 12);
    h.clock.Advance(400);
    EXPECT_EQ(h.Overlay().Height, 12 + OverlayWindow::kCaptionStrip);
}

TEST_F(Follow, EachFollowTickMakesTheOverlayStayOnTopAgain) {
    StartWith(1);
    h.clock.Advance(200);
    h.Overlay().Style = FormStyle::kNormal;
    h.clock.Advance(25);
    EXPECT_EQ(h.Overlay().Style, FormStyle::kStayOnTop);
}

// A system that keeps the pointer's place to itself: the stored choice stays as the user made it
// on a system that tells it, the window stays where it was put, and the Settings window says why
// its Follow box is greyed.
TEST(FollowWherePointerIsPrivate, TheWindowStaysAndTheStoredChoiceIsKept) {
    PlatformRules rules;
    rules.pointerFollowable = false;
    CoreHarness h(false, rules);
    h.store.Set(kKey, "followpointer", 1);
    h.store.Set(kKey, "hideuntilclick", 0);
    h.input.cursorX = 500;
    h.input.cursorY = 300;
    h.Start();
    const int left = h.Overlay().Left;
    const int top = h.Overlay().Top;
    h.input.cursorX = 900;
    h.clock.Advance(1000);
    EXPECT_FALSE(h.Overlay().followActive);
    EXPECT_EQ(h.Overlay().Left, left);
    EXPECT_EQ(h.Overlay().Top, top);

    SettingsWindow& w = h.Settings();
    w.Open();
    h.clock.Advance(100);
    EXPECT_FALSE(w.followCheck.Enabled);
    EXPECT_TRUE(w.followCheck.Checked());
    EXPECT_TRUE(w.followNote.Visible);
    const auto& controls = w.Controls();
    EXPECT_TRUE(std::any_of(controls.begin(), controls.end(), [&](const auto& p) {
        return p.control == &w.followNote && p.container == nullptr;
    }));
    EXPECT_TRUE(w.hideUntilClickCheck.Enabled);
    // Hiding until a click no longer switches following on where it is greyed.
    h.store.Set(kKey, "followpointer", 0);
    w.followCheck.SetChecked(false);
    w.hideUntilClickCheck.SetChecked(true);
    EXPECT_EQ(h.store.Get(kKey, "followpointer"), 0);
    EXPECT_EQ(h.store.Get(kKey, "hideuntilclick"), 1);
}

TEST(FollowWherePointerIsPrivate, ElsewhereTheBoxTakesClicksAndNoNoteShows) {
    CoreHarness h;
    h.Start();
    EXPECT_TRUE(h.Settings().followCheck.Enabled);
    EXPECT_FALSE(h.Settings().followNote.Visible);
    for (const auto& p : h.Settings().Controls()) EXPECT_NE(p.control, &h.Settings().followNote);
}

}  // namespace
}  // namespace vp::test
