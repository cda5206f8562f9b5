#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "CoreHarness.h"

namespace vp::test {
namespace {

constexpr const char* kKey = CoreHarness::kKey;
using Log = std::vector<std::string>;

void Fill(CoreHarness& h) {
    h.Form2().StartupFillSteps1To6();
    h.Form2().StartupFillStep7();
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
    TForm2& w() { return Form2(); }
};

TEST(SettingsWindowDesign, WindowControlsRangesAndContainers) {
    CoreHarness h;
    h.Create();
    TForm2& w = h.Form2();
    EXPECT_EQ(w.Caption, "Settings");
    EXPECT_EQ(w.Width, 387);
    EXPECT_EQ(w.Height, 313);
    EXPECT_EQ(w.Style, FormStyle::fsSystemStayOnTop);
    EXPECT_EQ(w.Border, BorderStyle::bsSizeable);
    EXPECT_FALSE(w.Visible);
    EXPECT_TRUE(w.CenterOnFirstShow);

    // The fill relies on these start states: it runs a handler only where it moves a control.
    struct Bar {
        ScrollBar* bar;
        int min, max, position;
    };
    for (auto b : {Bar{&w.ScrollBar1, 0, 255, 100}, Bar{&w.ScrollBar2, 0, 255, 200},
                   Bar{&w.ScrollBar3, 10, 700, 32}, Bar{&w.ScrollBar4, 10, 700, 64}}) {
        EXPECT_EQ(b.bar->Min(), b.min) << b.bar->Name();
        EXPECT_EQ(b.bar->Max(), b.max) << b.bar->Name();
        EXPECT_EQ(b.bar->Position(), b.position) << b.bar->Name();
        EXPECT_EQ(b.bar->PageSize, 0) << b.bar->Name();
    }
    EXPECT_FALSE(w.CheckBox1.Checked());
    EXPECT_FALSE(w.CheckBox2.Checked());
    EXPECT_EQ(w.Edit1.Text, "100");
    EXPECT_EQ(w.Edit3.Text, "Edit3");
    EXPECT_EQ(w.Label4.Caption, "Width 10  to 700");
    EXPECT_EQ(w.Label5.Caption, "Height 10  to 700");
    EXPECT_EQ(w.Label5.Top, -1);

    EXPECT_EQ(w.ContainerOf(w.GroupBox1), nullptr);
    EXPECT_EQ(w.ContainerOf(w.Button1), &w.GroupBox1);
    EXPECT_EQ(w.ContainerOf(w.Edit4), &w.GroupBox2);
    EXPECT_EQ(w.ContainerOf(w.CheckBox2), &w.Panel1);
    EXPECT_TRUE(w.Panel1.Visible);
    EXPECT_EQ(w.Panel1.Caption, "");
    // A view can build the widgets in list order: every container is there before what it holds.
    ASSERT_EQ(w.Controls().size(), 21u);
    std::vector<const Control*> seen;
    for (const auto& p : w.Controls()) {
        if (p.container) {
            EXPECT_NE(std::find(seen.begin(), seen.end(), p.container), seen.end()) << p.control->Name();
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
    for (const auto& c : {Case{0, 0, false, false, {}, 200}, Case{0, 1, false, true, {"followpointer=1"}, 100},
                          Case{0, 7, false, true, {"followpointer=1"}, 100},
                          Case{1, 0, true, true, {"hideuntilclick=1", "followpointer=1"}, 100}}) {
        CoreHarness h;
        for (auto [name, value] : {std::pair{"noclick", 100}, {"onclick", 200}, {"width", 32}, {"height", 64},
                                   {"hideuntilclick", c.hide}, {"followpointer", c.follow}})
            h.store.Set(kKey, name, value);
        h.Create();
        h.store.writeLog.clear();
        Fill(h);
        const std::string at = "hide " + std::to_string(c.hide) + ", follow " + std::to_string(c.follow);
        EXPECT_EQ(h.store.writeLog, c.writes) << at;
        EXPECT_EQ(h.Form2().CheckBox2.Checked(), c.hideTicked) << at;
        EXPECT_EQ(h.Form2().CheckBox1.Checked(), c.followTicked) << at;
        EXPECT_EQ(h.Form1().AlphaBlendValue, c.preview) << at;
        EXPECT_EQ(h.Form2().Edit1.Text, "100") << at;
        EXPECT_EQ(h.Form2().Edit2.Text, "200") << at;
        EXPECT_EQ(h.Form2().Edit3.Text, "32") << at;
        EXPECT_EQ(h.Form2().Edit4.Text, "64") << at;
    }
}

TEST(SettingsWindowFill, MissingValuesAreWrittenBackThroughTheHandlers) {
    CoreHarness h;
    h.Create();  // stores the default picture size, 32 x 48
    h.store.writeLog.clear();
    Fill(h);
    TForm2& w = h.Form2();
    EXPECT_EQ(h.store.writeLog, (Log{"followpointer=1", "noclick=255", "onclick=255", "Height=48"}));
    EXPECT_FALSE(w.CheckBox2.Checked());
    EXPECT_FALSE(h.store.Has(kKey, "hideuntilclick"));
    EXPECT_TRUE(w.CheckBox1.Checked());
    EXPECT_EQ(w.ScrollBar1.Position(), 255);
    EXPECT_EQ(w.Edit1.Text, "255");
    EXPECT_EQ(w.Edit2.Text, "255");
    EXPECT_EQ(w.Edit3.Text, "32");  // bar already there: shown, not written
    EXPECT_EQ(w.ScrollBar4.Position(), 48);
    EXPECT_EQ(h.Form1().AlphaBlendValue, 255);
}

TEST(SettingsWindowBars, EachBarStoresItsPositionAndShowsItInItsEditBox) {
    Filled h;
    struct Case {
        ScrollBar* bar;
        Edit* edit;
        const char* write;
    };
    for (auto c : {Case{&h.w().ScrollBar1, &h.w().Edit1, "noclick=77"}, Case{&h.w().ScrollBar2, &h.w().Edit2, "onclick=77"},
                   Case{&h.w().ScrollBar3, &h.w().Edit3, "width=77"}, Case{&h.w().ScrollBar4, &h.w().Edit4, "Height=77"}}) {
        h.store.writeLog.clear();
        c.bar->SetPosition(77);
        EXPECT_EQ(h.store.writeLog, Log{c.write});
        EXPECT_EQ(c.edit->Text, "77") << c.write;
    }
}

TEST(SettingsWindowOpacity, SetStoresBothAndPreviewsIdleWhileFollowingElsePressed) {
    for (bool follow : {true, false}) {
        Filled h(follow);
        h.w().Edit1.Text = "255";
        h.w().Edit2.Text = "0";
        EXPECT_TRUE(h.Click(h.w().Button1));
        EXPECT_EQ(h.Stored("noclick"), 255);
        EXPECT_EQ(h.Stored("onclick"), 0);
        EXPECT_EQ(h.Form1().AlphaBlendValue, follow ? 255 : 0) << follow;
        // Dragging the pressed bar stores each position; the preview still follows the tick box.
        h.w().ScrollBar2.SetPosition(30);
        h.w().ScrollBar2.SetPosition(31);
        EXPECT_EQ(h.Stored("onclick"), 31);
        EXPECT_EQ(h.Form1().AlphaBlendValue, follow ? 255 : 31) << follow;
    }
}

TEST(SettingsWindowOpacity, OutOfRangeFallsBackTo100StoredShownAndOnTheBar) {
    for (const char* text : {"300", "-1", "256"}) {
        Filled h;
        h.w().Edit1.Text = text;
        EXPECT_TRUE(h.Click(h.w().Button1)) << text;
        EXPECT_EQ(h.Stored("noclick"), 100) << text;
        EXPECT_EQ(h.w().ScrollBar1.Position(), 100) << text;
        EXPECT_EQ(h.w().Edit1.Text, "100") << text;
        EXPECT_TRUE(h.errorBox.shown.empty()) << text;
    }
}

TEST(SettingsWindowOpacity, LettersInTheFirstBoxStoreNothingAndLeaveTheSecondUnread) {
    Filled h;
    h.w().Edit1.Text = "abc";
    h.w().Edit2.Text = "50";
    EXPECT_FALSE(h.Click(h.w().Button1));
    ASSERT_EQ(h.errorBox.shown.size(), 1u);
    EXPECT_EQ(h.errorBox.shown[0].text.rfind("\"abc\" is an invalid integer.", 0), 0u) << h.errorBox.shown[0].text;
    EXPECT_TRUE(h.store.writeLog.empty());
    EXPECT_EQ(h.w().ScrollBar2.Position(), 90);
}

TEST(SettingsWindowOpacity, BadSecondBoxKeepsTheFirstAndSkipsThePreview) {
    Filled h;
    h.Form1().AlphaBlendValue = 7;
    h.w().Edit1.Text = "40";  // the bar stands there already, so its handler cannot preview either
    h.w().Edit2.Text = "";
    EXPECT_FALSE(h.Click(h.w().Button1));
    EXPECT_EQ(h.store.writeLog, Log{"noclick=40"});
    EXPECT_EQ(h.w().Edit1.Text, "40");
    EXPECT_EQ(h.Form1().AlphaBlendValue, 7);
    EXPECT_EQ(h.errorBox.shown.size(), 1u);
}

TEST(SettingsWindowOpacity, TheBarsHandlerRewritesATypedNumberOnlyWhenTheBarMoves) {
    Filled h;
    h.w().Edit1.Text = "050";
    EXPECT_TRUE(h.Click(h.w().Button1));
    EXPECT_EQ(h.w().Edit1.Text, "50");
    EXPECT_EQ(h.store.writeLog, (Log{"noclick=50", "noclick=50", "onclick=90"}));
    h.w().Edit1.Text = "050";
    EXPECT_TRUE(h.Click(h.w().Button1));
    EXPECT_EQ(h.w().Edit1.Text, "050");
    EXPECT_EQ(h.Stored("noclick"), 50);
}

TEST(SettingsWindowOpacity, AFailedWriteEndsTheClickWhereItHappens) {
    Filled h;
    h.w().Edit1.Text = "030";
    h.w().Edit2.Text = "60";
    h.store.failWritesAfter = h.store.writes + 1;  // the click's own write passes, the bar's fails
    EXPECT_FALSE(h.Click(h.w().Button1));
    ASSERT_EQ(h.errorBox.shown.size(), 1u);
    EXPECT_NE(h.errorBox.shown[0].text.find("noclick"), std::string::npos);
    EXPECT_EQ(h.Stored("noclick"), 30);
    EXPECT_EQ(h.w().ScrollBar1.Position(), 30);
    EXPECT_EQ(h.w().Edit1.Text, "030");
    EXPECT_EQ(h.Stored("onclick"), 90);
    EXPECT_EQ(h.w().ScrollBar2.Position(), 90);
}

TEST(SettingsWindowSize, OutOfRangeFallsBackTo32WideAnd64High) {
    struct Case {
        bool width;
        const char* text;
    };
    for (auto c : {Case{true, "5"}, Case{true, "701"}, Case{false, "9"}, Case{false, "701"}}) {
        Filled h;
        h.Form1().AlphaBlendValue = 7;
        (c.width ? h.w().Edit3 : h.w().Edit4).Text = c.text;
        EXPECT_TRUE(h.Click(h.w().Button2)) << c.text;
        const int expected = c.width ? 32 : 64;
        EXPECT_EQ(h.Stored(c.width ? "width" : "height"), expected) << c.text;
        EXPECT_EQ((c.width ? h.w().ScrollBar3 : h.w().ScrollBar4).Position(), expected) << c.text;
        EXPECT_EQ((c.width ? h.w().Edit3 : h.w().Edit4).Text, std::to_string(expected)) << c.text;
        EXPECT_EQ(h.Form1().AlphaBlendValue, 7) << "no preview for the size";
    }
}

TEST(SettingsWindowSize, AHeightOf15IsStoredUnderHeightWithACapital) {
    Filled h;
    h.w().Edit4.Text = "15";
    EXPECT_TRUE(h.Click(h.w().Button2));
    EXPECT_EQ(h.store.writeLog, (Log{"width=120", "Height=15", "Height=15"}));
    EXPECT_EQ(h.store.RegReadInt(kKey, "height"), 15);
    EXPECT_EQ(h.w().Edit4.Text, "15");
}

TEST(SettingsWindowSize, BadWidthTextStoresNothing) {
    Filled h;
    h.w().Edit3.Text = "12 ";
    EXPECT_FALSE(h.Click(h.w().Button2));
    EXPECT_TRUE(h.store.writeLog.empty());
    EXPECT_EQ(h.errorBox.shown.size(), 1u);
}

TEST(SettingsWindowCheckBoxes, HideUntilClickSwitchesFollowingOnButNeverOff) {
    Filled h;
    h.w().CheckBox2.SetChecked(true);
    EXPECT_TRUE(h.w().CheckBox1.Checked());
    EXPECT_EQ(h.store.writeLog, (Log{"hideuntilclick=1", "followpointer=1"}));
    EXPECT_EQ(h.Form1().AlphaBlendValue, 40);  // following now: the idle opacity
    h.w().CheckBox2.SetChecked(false);
    EXPECT_TRUE(h.w().CheckBox1.Checked());
    EXPECT_EQ(h.Stored("hideuntilclick"), 0);
    EXPECT_EQ(h.Stored("followpointer"), 1);
    // Following can still be switched off by hand while hiding stays on.
    h.w().CheckBox2.SetChecked(true);
    h.w().CheckBox1.SetChecked(false);
    EXPECT_EQ(h.Stored("followpointer"), 0);
    EXPECT_EQ(h.Form1().AlphaBlendValue, 90);
}

TEST(SettingsWindowShowAndClose, TheCommandShowsItAndLowersTheOverlayEachTimeClosingRaisesIt) {
    Filled h;
    h.Form1().MenuItem1Click();
    EXPECT_TRUE(h.w().Visible);
    EXPECT_EQ(h.Form1().Style, FormStyle::fsNormal);
    h.Form1().Style = FormStyle::fsSystemStayOnTop;  // as a follow tick does
    h.Form1().MenuItem1Click();
    EXPECT_TRUE(h.w().Visible);
    EXPECT_EQ(h.Form1().Style, FormStyle::fsNormal);

    h.w().Close();
    EXPECT_FALSE(h.w().Visible);
    EXPECT_EQ(h.Form1().Style, FormStyle::fsSystemStayOnTop);
    EXPECT_EQ(h.w().ScrollBar1.Position(), 40);  // hidden, not rebuilt
    h.Form1().MenuItem1Click();
    EXPECT_TRUE(h.w().Visible);
}

}  // namespace
}  // namespace vp::test
