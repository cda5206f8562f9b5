#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "CoreHarness.h"
#include "FakeWakeSource.h"

namespace vp::test {
namespace {

const std::string& kKey = CoreHarness::kKey;
using Log = std::vector<std::string>;

void Fill(CoreHarness& h) {
    h.Settings().FillFromStore();
    h.Settings().FillPictureSize();
}

// The program after a start whose store moved every control off its design state; the writes of
// creation and fill are forgotten.
struct Filled : CoreHarness {
    explicit Filled(bool follow = false) {
        store.Set(kKey, "noclick", 40);
        store.Set(kKey, "onclick", 90);
        store.Set(kKey, "followpointer", follow ? 1 : 0);
        store.Set(kKey, "hideuntilclick", 0);
        store.Set(kKey, "width", 120);
        store.Set(kKey, "height", 90);
        Create();
        Fill(*this);
        store.writeLog.clear();
    }
    bool Click(Button& button) {
        return app.Dispatch([&button] { button.Click(); });
    }
    std::int32_t Stored(const char* name) const { return store.Get(kKey, name); }
    SettingsWindow& w() { return Settings(); }
};

TEST(SettingsWindowDesign, WindowControlsRangesAndContainers) {
    CoreHarness h;
    h.Create();
    SettingsWindow& w = h.Settings();
    EXPECT_EQ(w.Caption, "Settings");
    EXPECT_EQ(w.Width, 387);
    EXPECT_EQ(w.Height, 313);
    EXPECT_EQ(w.Style, FormStyle::kStayOnTop);
    EXPECT_EQ(w.Border, BorderStyle::kSizeable);
    EXPECT_FALSE(w.Visible);
    EXPECT_TRUE(w.CentreOnFirstShow);

    // The fill relies on these start states: it runs a handler only where it moves a control.
    struct Bar {
        ScrollBar* bar;
        int min, max, position;
    };
    for (auto b : {Bar{&w.idleOpacityBar, 0, 255, 100}, Bar{&w.pressedOpacityBar, 0, 255, 200},
                   Bar{&w.widthBar, 10, 700, 32}, Bar{&w.heightBar, 10, 700, 64}}) {
        EXPECT_EQ(b.bar->Min(), b.min) << b.bar->Name();
        EXPECT_EQ(b.bar->Max(), b.max) << b.bar->Name();
        EXPECT_EQ(b.bar->Position(), b.position) << b.bar->Name();
        EXPECT_EQ(b.bar->PageSize, 0) << b.bar->Name();
    }
    EXPECT_FALSE(w.followCheck.Checked());
    EXPECT_FALSE(w.hideUntilClickCheck.Checked());
    EXPECT_EQ(w.idleOpacityEdit.Text, "100");
    EXPECT_EQ(w.widthEdit.Text, "");
    EXPECT_EQ(w.idleOpacityRangeLabel.Caption, "0 to 255");
    EXPECT_EQ(w.pressedOpacityRangeLabel.Caption, "0 to 255");
    EXPECT_EQ(w.widthLabel.Caption, "Width 10  to 700");
    EXPECT_EQ(w.heightLabel.Caption, "Height 10  to 700");
    EXPECT_EQ(w.heightLabel.Top, -1);

    EXPECT_EQ(w.ContainerOf(w.transparencyGroup), nullptr);
    EXPECT_EQ(w.ContainerOf(w.setOpacityButton), &w.transparencyGroup);
    EXPECT_EQ(w.ContainerOf(w.heightEdit), &w.sizeGroup);
    EXPECT_EQ(w.ContainerOf(w.hideUntilClickCheck), &w.optionsPanel);
    EXPECT_TRUE(w.optionsPanel.Visible);
    EXPECT_EQ(w.optionsPanel.Caption, "");
    // A view can build the widgets in list order: every container is there before what it holds.
    ASSERT_EQ(w.Controls().size(), 21u);
    std::vector<const Control*> seen;
    for (const auto& p : w.Controls()) {
        if (p.container) {
            EXPECT_NE(std::find(seen.begin(), seen.end(), p.container), seen.end())
                << p.control->Name();
        }
        seen.push_back(p.control);
    }
}

TEST(SettingsWindowFill, RunsAHandlerOnlyWhereItMovesAControl) {
    struct Case {
        std::int32_t hide, follow;
        bool hideTicked, followTicked;
        Log writes;
        int preview;
    };
    // noclick, onclick and the size stored as the design states, so only the check boxes can move.
    for (const auto& c :
         {Case{0, 0, false, false, {}, 200}, Case{0, 1, false, true, {"followpointer=1"}, 100},
          Case{0, 7, false, true, {"followpointer=1"}, 100},
          Case{1, 0, true, true, {"hideuntilclick=1", "followpointer=1"}, 100}}) {
        CoreHarness h;
        for (auto [name, value] : {std::pair{"noclick", 100},
                                   {"onclick", 200},
                                   {"width", 32},
                                   {"height", 64},
                                   {"hideuntilclick", c.hide},
                                   {"followpointer", c.follow}})
            h.store.Set(kKey, name, value);
        h.Create();
        h.store.writeLog.clear();
        Fill(h);
        const std::string at =
            "hide " + std::to_string(c.hide) + ", follow " + std::to_string(c.follow);
        EXPECT_EQ(h.store.writeLog, c.writes) << at;
        EXPECT_EQ(h.Settings().hideUntilClickCheck.Checked(), c.hideTicked) << at;
        EXPECT_EQ(h.Settings().followCheck.Checked(), c.followTicked) << at;
        EXPECT_EQ(h.Overlay().AlphaBlendValue, c.preview) << at;
        EXPECT_EQ(h.Settings().idleOpacityEdit.Text, "100") << at;
        EXPECT_EQ(h.Settings().pressedOpacityEdit.Text, "200") << at;
        EXPECT_EQ(h.Settings().widthEdit.Text, "32") << at;
        EXPECT_EQ(h.Settings().heightEdit.Text, "64") << at;
    }
}

TEST(SettingsWindowFill, MissingValuesAreWrittenBackThroughTheHandlers) {
    CoreHarness h;
    h.Create();  // stores the default picture size, 32 x 48
    h.store.writeLog.clear();
    Fill(h);
    SettingsWindow& w = h.Settings();
    EXPECT_EQ(h.store.writeLog,
              (Log{"followpointer=1", "noclick=255", "onclick=255", "Height=48"}));
    EXPECT_FALSE(w.hideUntilClickCheck.Checked());
    EXPECT_FALSE(h.store.Has(kKey, "hideuntilclick"));
    EXPECT_TRUE(w.followCheck.Checked());
    EXPECT_EQ(w.idleOpacityBar.Position(), 255);
    EXPECT_EQ(w.idleOpacityEdit.Text, "255");
    EXPECT_EQ(w.pressedOpacityEdit.Text, "255");
    EXPECT_EQ(w.widthEdit.Text, "32");  // bar already there: shown, not written
    EXPECT_EQ(w.heightBar.Position(), 48);
    EXPECT_EQ(h.Overlay().AlphaBlendValue, 255);
}

TEST(SettingsWindowBars, EachBarStoresItsPositionAndShowsItInItsEditBox) {
    Filled h;
    struct Case {
        ScrollBar* bar;
        Edit* edit;
        const char* write;
    };
    for (auto c : {Case{&h.w().idleOpacityBar, &h.w().idleOpacityEdit, "noclick=77"},
                   Case{&h.w().pressedOpacityBar, &h.w().pressedOpacityEdit, "onclick=77"},
                   Case{&h.w().widthBar, &h.w().widthEdit, "width=77"},
                   Case{&h.w().heightBar, &h.w().heightEdit, "Height=77"}}) {
        h.store.writeLog.clear();
        c.bar->SetPosition(77);
        EXPECT_EQ(h.store.writeLog, Log{c.write});
        EXPECT_EQ(c.edit->Text, "77") << c.write;
    }
}

TEST(SettingsWindowOpacity, SetStoresBothAndPreviewsIdleWhileFollowingElsePressed) {
    for (bool follow : {true, false}) {
        Filled h(follow);
        h.w().idleOpacityEdit.Text = "255";
        h.w().pressedOpacityEdit.Text = "0";
        EXPECT_TRUE(h.Click(h.w().setOpacityButton));
        EXPECT_EQ(h.Stored("noclick"), 255);
        EXPECT_EQ(h.Stored("onclick"), 0);
        EXPECT_EQ(h.Overlay().AlphaBlendValue, follow ? 255 : 0) << follow;
        // Dragging the pressed bar stores each position; the preview still follows the tick box.
        h.w().pressedOpacityBar.SetPosition(30);
        h.w().pressedOpacityBar.SetPosition(31);
        EXPECT_EQ(h.Stored("onclick"), 31);
        EXPECT_EQ(h.Overlay().AlphaBlendValue, follow ? 255 : 31) << follow;
    }
}

TEST(SettingsWindowOpacity, OutOfRangeFallsBackTo100StoredShownAndOnTheBar) {
    for (const char* text : {"300", "-1", "256"}) {
        Filled h;
        h.w().idleOpacityEdit.Text = text;
        EXPECT_TRUE(h.Click(h.w().setOpacityButton)) << text;
        EXPECT_EQ(h.Stored("noclick"), 100) << text;
        EXPECT_EQ(h.w().idleOpacityBar.Position(), 100) << text;
        EXPECT_EQ(h.w().idleOpacityEdit.Text, "100") << text;
        EXPECT_TRUE(h.errorBox.shown.empty()) << text;
    }
}

TEST(SettingsWindowOpacity, LettersInTheFirstBoxStoreNothingAndLeaveTheSecondUnread) {
    Filled h;
    h.w().idleOpacityEdit.Text = "abc";
    h.w().pressedOpacityEdit.Text = "50";
    EXPECT_FALSE(h.Click(h.w().setOpacityButton));
    ASSERT_EQ(h.errorBox.shown.size(), 1u);
    EXPECT_EQ(h.errorBox.shown[0].text.rfind("\"abc\" is an invalid integer.", 0), 0u)
        << h.errorBox.shown[0].text;
    EXPECT_TRUE(h.store.writeLog.empty());
    EXPECT_EQ(h.w().pressedOpacityBar.Position(), 90);
}

TEST(SettingsWindowOpacity, BadSecondBoxKeepsTheFirstAndSkipsThePreview) {
    Filled h;
    h.Overlay().AlphaBlendValue = 7;
    h.w().idleOpacityEdit.Text =
        "40";  // the bar stands there already, so its handler cannot preview either
    h.w().pressedOpacityEdit.Text = "";
    EXPECT_FALSE(h.Click(h.w().setOpacityButton));
    EXPECT_EQ(h.store.writeLog, Log{"noclick=40"});
    EXPECT_EQ(h.w().idleOpacityEdit.Text, "40");
    EXPECT_EQ(h.Overlay().AlphaBlendValue, 7);
    EXPECT_EQ(h.errorBox.shown.size(), 1u);
}

TEST(SettingsWindowOpacity, TheBarsHandlerRewritesATypedNumberOnlyWhenTheBarMoves) {
    Filled h;
    h.w().idleOpacityEdit.Text = "050";
    EXPECT_TRUE(h.Click(h.w().setOpacityButton));
    EXPECT_EQ(h.w().idleOpacityEdit.Text, "50");
    EXPECT_EQ(h.store.writeLog, (Log{"noclick=50", "noclick=50", "onclick=90"}));
    h.w().idleOpacityEdit.Text = "050";
    EXPECT_TRUE(h.Click(h.w().setOpacityButton));
    EXPECT_EQ(h.w().idleOpacityEdit.Text, "050");
    EXPECT_EQ(h.Stored("noclick"), 50);
}

TEST(SettingsWindowOpacity, AFailedWriteEndsTheClickWhereItHappens) {
    Filled h;
    h.w().idleOpacityEdit.Text = "030";
    h.w().pressedOpacityEdit.Text = "60";
    h.store.failWritesAfter = h.store.writes + 1;  // the click's own write passes, the bar's fails
    EXPECT_FALSE(h.Click(h.w().setOpacityButton));
    ASSERT_EQ(h.errorBox.shown.size(), 1u);
    EXPECT_NE(h.errorBox.shown[0].text.find("noclick"), std::string::npos);
    EXPECT_EQ(h.Stored("noclick"), 30);
    EXPECT_EQ(h.w().idleOpacityBar.Position(), 30);
    EXPECT_EQ(h.w().idleOpacityEdit.Text, "030");
    EXPECT_EQ(h.Stored("onclick"), 90);
    EXPECT_EQ(h.w().pressedOpacityBar.Position(), 90);
}

TEST(SettingsWindowSize, OutOfRangeFallsBackTo32WideAnd64High) {
    struct Case {
        bool width;
        const char* text;
    };
    for (auto c : {Case{true, "5"}, Case{true, "701"}, Case{false, "9"}, Case{false, "701"}}) {
        Filled h;
        h.Overlay().AlphaBlendValue = 7;
        (c.width ? h.w().widthEdit : h.w().heightEdit).Text = c.text;
        EXPECT_TRUE(h.Click(h.w().setSizeButton)) << c.text;
        const int expected = c.width ? 32 : 64;
        EXPECT_EQ(h.Stored(c.width ? "width" : "height"), expected) << c.text;
        EXPECT_EQ((c.width ? h.w().widthBar : h.w().heightBar).Position(), expected) << c.text;
        EXPECT_EQ((c.width ? h.w().widthEdit : h.w().heightEdit).Text, std::to_string(expected))
            << c.text;
        EXPECT_EQ(h.Overlay().AlphaBlendValue, 7) << "no preview for the size";
    }
}

TEST(SettingsWindowSize, AHeightOf15IsStoredUnderHeightWithACapital) {
    Filled h;
    h.w().heightEdit.Text = "15";
    EXPECT_TRUE(h.Click(h.w().setSizeButton));
    EXPECT_EQ(h.store.writeLog, (Log{"width=120", "Height=15", "Height=15"}));
    EXPECT_EQ(h.store.ReadInt(kKey, "height"), 15);
    EXPECT_EQ(h.w().heightEdit.Text, "15");
}

TEST(SettingsWindowSize, BadWidthTextStoresNothing) {
    Filled h;
    h.w().widthEdit.Text = "12 ";
    EXPECT_FALSE(h.Click(h.w().setSizeButton));
    EXPECT_TRUE(h.store.writeLog.empty());
    EXPECT_EQ(h.errorBox.shown.size(), 1u);
}

TEST(SettingsWindowCheckBoxes, HideUntilClickSwitchesFollowingOnButNeverOff) {
    Filled h;
    h.w().hideUntilClickCheck.SetChecked(true);
    EXPECT_TRUE(h.w().followCheck.Checked());
    EXPECT_EQ(h.store.writeLog, (Log{"hideuntilclick=1", "followpointer=1"}));
    EXPECT_EQ(h.Overlay().AlphaBlendValue, 40);  // following now: the idle opacity
    h.w().hideUntilClickCheck.SetChecked(false);
    EXPECT_TRUE(h.w().followCheck.Checked());
    EXPECT_EQ(h.Stored("hideuntilclick"), 0);
    EXPECT_EQ(h.Stored("followpointer"), 1);
    // Following can still be switched off by hand while hiding stays on.
    h.w().hideUntilClickCheck.SetChecked(true);
    h.w().followCheck.SetChecked(false);
    EXPECT_EQ(h.Stored("followpointer"), 0);
    EXPECT_EQ(h.Overlay().AlphaBlendValue, 90);
}

TEST(SettingsWindowShowAndClose, TheCommandShowsItAndLowersTheOverlayEachTimeClosingRaisesIt) {
    Filled h;
    h.Overlay().OnSettingsChosen();
    EXPECT_TRUE(h.w().Visible);
    EXPECT_EQ(h.Overlay().Style, FormStyle::kNormal);
    h.Overlay().Style = FormStyle::kStayOnTop;  // as a follow tick does
    h.Overlay().OnSettingsChosen();
    EXPECT_TRUE(h.w().Visible);
    EXPECT_EQ(h.Overlay().Style, FormStyle::kNormal);

    h.w().Close();
    EXPECT_FALSE(h.w().Visible);
    EXPECT_EQ(h.Overlay().Style, FormStyle::kStayOnTop);
    EXPECT_EQ(h.w().idleOpacityBar.Position(), 40);  // hidden, not rebuilt
    h.Overlay().OnSettingsChosen();
    EXPECT_TRUE(h.w().Visible);
}

// Values changed elsewhere (another copy, an editor) while the window is hidden or open.
TEST(SettingsWindowFollowsTheStore, OpeningShowsWhatIsStoredWithoutStoringAnything) {
    Filled h;  // showing 40, 90, 120 x 90
    h.app.Dispatch([&h] { h.Overlay().OnSettingsChosen(); });
    h.w().widthEdit.Text = "300";  // typed, never set
    h.w().Close();
    h.store.Set(kKey, "noclick", 60);
    h.store.Erase(kKey, "onclick");  // no number a bar could show: the box keeps its text
    h.store.Set(kKey, "width", 5);   // a size no Set stores: the size in use, kept by the overlay
    h.store.Set(kKey, "height", 200);
    h.app.Dispatch([&h] { h.Overlay().OnSettingsChosen(); });
    SettingsWindow& w = h.w();
    EXPECT_EQ((std::vector<std::string>{w.idleOpacityEdit.Text, w.pressedOpacityEdit.Text,
                                        w.widthEdit.Text, w.heightEdit.Text}),
              (std::vector<std::string>{"60", "90", "120", "200"}));
    EXPECT_EQ((std::vector<int>{w.idleOpacityBar.Position(), w.pressedOpacityBar.Position(),
                                w.widthBar.Position(), w.heightBar.Position()}),
              (std::vector<int>{60, 90, 120, 200}));
    EXPECT_TRUE(h.store.writeLog.empty()) << h.store.writeLog.front();
    EXPECT_FALSE(h.store.Has(kKey, "onclick"));

    // The command again while it is open leaves the user's typing alone.
    w.idleOpacityEdit.Text = "7";
    h.store.Set(kKey, "noclick", 61);
    h.app.Dispatch([&h] { h.Overlay().OnSettingsChosen(); });
    EXPECT_EQ(w.idleOpacityEdit.Text, "7");
}

// The check boxes too, shown as stored without their handlers: hiding ticked with following off
// stays so, where the Hide box's handler would tick following and store it.
TEST(SettingsWindowFollowsTheStore, OpeningTicksTheBoxesAsStoredWithoutRunningTheirHandlers) {
    struct Case {
        int follow, hide;  // stored while the window is hidden; -1: erased
        bool showFollow, showHide;
    };
    Filled h;  // both unticked
    for (const Case& c : {Case{1, 0, true, false}, Case{0, 1, false, true}, Case{1, 1, true, true},
                          Case{-1, -1, true, true}, Case{0, 0, false, false}}) {
        for (auto [name, value] :
             {std::pair{"followpointer", c.follow}, {"hideuntilclick", c.hide}})
            if (value < 0)
                h.store.Erase(kKey, name);
            else
                h.store.Set(kKey, name, value);
        h.store.writeLog.clear();
        h.app.Dispatch([&h] { h.Overlay().OnSettingsChosen(); });
        EXPECT_EQ(h.w().followCheck.Checked(), c.showFollow) << c.follow << " " << c.hide;
        EXPECT_EQ(h.w().hideUntilClickCheck.Checked(), c.showHide) << c.follow << " " << c.hide;
        EXPECT_TRUE(h.store.writeLog.empty()) << h.store.writeLog.front();
        h.w().Close();
    }
}

// The other box of a pair is stored with every Set: what it shows is what is stored now.
TEST(SettingsWindowFollowsTheStore, ASetWritesBackTheOtherBoxesValueAsStoredNow) {
    struct Case {
        Button SettingsWindow::*set;
        Edit SettingsWindow::*typed;
        const char* changedElsewhere;
        Log writes;
    };
    for (const Case& c : {Case{&SettingsWindow::setOpacityButton,
                               &SettingsWindow::idleOpacityEdit,
                               "onclick",
                               {"noclick=50", "noclick=50", "onclick=200"}},
                          Case{&SettingsWindow::setSizeButton,
                               &SettingsWindow::heightEdit,
                               "width",
                               {"width=200", "Height=50", "Height=50"}}}) {
        Filled h;
        h.app.Dispatch([&h] { h.Overlay().OnSettingsChosen(); });
        (h.w().*c.typed).Text = "50";
        // No news of it yet, and no refresh since.
        h.store.Set(kKey, c.changedElsewhere, 200);
        EXPECT_TRUE(h.Click(h.w().*c.set));
        EXPECT_EQ(h.store.writeLog, c.writes) << c.changedElsewhere;
        EXPECT_EQ(h.Stored(c.changedElsewhere), 200);
    }
}

TEST(SettingsWindowFollowsTheStore, WhileOpenBarsAndUntypedBoxesFollowTypedBoxesKeepTheirText) {
    // With a watch on the settings, and without one, where the size refresh polls.
    for (unsigned covered : {unsigned{kWakeStore}, unsigned{kWakeNone}}) {
        FakeWakeSource source(covered);
        CoreHarness h;
        for (auto [name, value] : {std::pair{"noclick", 40},
                                   {"onclick", 90},
                                   {"followpointer", 0},
                                   {"width", 120},
                                   {"height", 90}})
            h.store.Set(kKey, name, value);
        if (covered) h.app.AddWakeSource(source);
        h.Start();
        h.clock.Advance(100);
        h.app.Dispatch([&h] { h.Overlay().OnSettingsChosen(); });
        h.clock.Advance(1000);
        h.store.writeLog.clear();
        SettingsWindow& w = h.Settings();

        w.idleOpacityEdit.Text = "80";
        const auto elsewhere = [&](const char* name, int value) {
            h.store.Set(kKey, name, value);
            source.Happen(kWakeStore);
            h.app.DrainWakeSources();
        };
        elsewhere("noclick", 30);
        elsewhere("onclick", 70);
        elsewhere("width", 300);
        h.clock.Advance(200);
        const std::string at = covered ? "watched" : "polled";
        EXPECT_EQ(w.idleOpacityEdit.Text, "80") << at;
        EXPECT_EQ(w.idleOpacityBar.Position(), 30) << at;
        EXPECT_EQ(w.pressedOpacityEdit.Text, "70") << at;
        EXPECT_EQ(w.pressedOpacityBar.Position(), 70) << at;
        EXPECT_EQ(w.widthEdit.Text, "300") << at;
        EXPECT_EQ(w.widthBar.Position(), 300) << at;
        EXPECT_TRUE(h.store.writeLog.empty()) << at;

        // Set stores the typed box and what the other one shows; then both follow again.
        EXPECT_TRUE(h.app.Dispatch([&w] { w.setOpacityButton.Click(); }));
        EXPECT_EQ(h.store.Get(kKey, "noclick"), 80) << at;
        EXPECT_EQ(h.store.Get(kKey, "onclick"), 70) << at;
        elsewhere("noclick", 31);
        h.clock.Advance(200);
        EXPECT_EQ(w.idleOpacityEdit.Text, "31") << at;
        // Closed, it follows nothing; the next show takes what is stored then.
        h.app.Dispatch([&w] { w.Close(); });
        elsewhere("noclick", 32);
        h.clock.Advance(200);
        EXPECT_EQ(w.idleOpacityEdit.Text, "31") << at;
    }
}

}  // namespace
}  // namespace vp::test
