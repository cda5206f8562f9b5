#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "CoreHarness.h"
#include "present/SettingsPresenter.h"

namespace vp::test {
namespace {

using Shown = ShownControl;
using Kind = Shown::Kind;
using Request = SettingsPresenter::ScrollRequest;
using Log = std::vector<std::string>;

// Text 6 pixels a character wide and 13 high a line, as a toolkit's font might draw it.
struct FixedPitchMeasure : TextMeasure {
    TextExtent Measure(const std::string& text) const override {
        ++calls;
        int lines = 1, width = 0, longest = 0;
        for (char c : text) {
            if (c == '\n') {
                ++lines, width = 0;
            } else {
                longest = std::max(longest, ++width);
            }
        }
        return {6 * longest, 13 * lines};
    }
    mutable int calls = 0;
};

// The program on fakes and a virtual clock, with a presenter synced at every dispatch as a view
// is; the changes of the last sync are kept.
class SettingsPresenting : public ::testing::Test {
protected:
    void SetUp() override {
        for (const auto& [name, value] : std::map<std::string, int>{{"noclick", 40},
                                                                    {"onclick", 90},
                                                                    {"followpointer", 0},
                                                                    {"hideuntilclick", 0},
                                                                    {"width", 120},
                                                                    {"height", 90}})
            h.store.Set(CoreHarness::kKey, name, value);
        h.app.OnDispatched = [this] { last = presenter.Update(); };
        h.Start();
        h.clock.Advance(100);
        h.store.writeLog.clear();
        last = presenter.Update();
    }

    std::size_t IndexOf(const std::string& name) const {
        for (std::size_t i = 0; i < presenter.Controls().size(); ++i)
            if (presenter.Controls()[i].name == name) return i;
        ADD_FAILURE() << name;
        return 0;
    }
    const Shown& ShownOf(const std::string& name) const {
        return presenter.Controls()[IndexOf(name)];
    }
    // The names and fields of the last sync's changes.
    std::map<std::string, Shown::Fields> Changed() const {
        std::map<std::string, Shown::Fields> changed;
        for (const SettingsPresenter::ControlChange& c : last.controls)
            changed[presenter.Controls()[c.index].name] = c.fields;
        return changed;
    }

    CoreHarness h;
    FixedPitchMeasure measure;
    SettingsPresenter presenter{h.app, measure};
    SettingsPresenter::Changes last;
};

TEST_F(SettingsPresenting, ControlsFollowTheModelInTheirContainers) {
    SettingsWindow& m = h.Settings();
    ASSERT_EQ(presenter.Controls().size(), m.Controls().size());
    const SettingsPresenter::ShownWindow& window = presenter.Window();
    EXPECT_EQ(window.name, "settingsWindow");
    EXPECT_EQ(window.title, "Settings");
    EXPECT_EQ(window.clientWidth, m.Width);
    EXPECT_EQ(window.clientHeight, m.Height);
    EXPECT_TRUE(window.stayOnTop);
    EXPECT_EQ(window.frame, BorderStyle::kSizeable);

    // A group box's controls from its client area: 2 pixels inside the frame, below its caption's
    // line (13 here); a panel's from its corner; auto-sized labels as large as their text.
    struct Case {
        const char* name;
        Kind kind;
        const char* container;
        ClientRect place;
        ClientRect inContainer;
    };
    const Case cases[] = {
        {"transparencyGroup", Kind::kGroup, nullptr, {10, 5, 367, 110}, {10, 5, 367, 110}},
        {"idleOpacityEdit", Kind::kEdit, "transparencyGroup", {49, 52, 80, 23}, {37, 34, 80, 23}},
        {"idleOpacityLabel", Kind::kLabel, "transparencyGroup", {65, 19, 48, 13}, {53, 1, 48, 13}},
        {"heightLabel", Kind::kLabel, "sizeGroup", {242, 142, 102, 13}, {230, -1, 102, 13}},
        {"widthBar", Kind::kBar, "sizeGroup", {26, 198, 121, 17}, {14, 55, 121, 17}},
        {"setSizeButton", Kind::kButton, "sizeGroup", {154, 162, 75, 25}, {142, 19, 75, 25}},
        {"optionsPanel", Kind::kPanel, nullptr, {101, 233, 185, 70}, {101, 233, 185, 70}},
        {"followCheck", Kind::kCheck, "optionsPanel", {120, 243, 135, 19}, {19, 10, 135, 19}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Shown& s = ShownOf(c.name);
        EXPECT_EQ(s.kind, c.kind);
        EXPECT_EQ(s.container, c.container ? static_cast<int>(IndexOf(c.container)) : -1);
        EXPECT_EQ(s.place, c.place);
        EXPECT_EQ(s.placeInContainer, c.inContainer);
        EXPECT_TRUE(s.visible);
    }
    EXPECT_EQ(ShownOf("sizeGroup").text, "Size Image");
    EXPECT_EQ(ShownOf("followCheck").text, "Follow Mouse Pointer");
    EXPECT_EQ(ShownOf("heightEdit").text, "90");
    const Shown& bar = ShownOf("idleOpacityBar");
    EXPECT_EQ(bar.min, m.idleOpacityBar.Min());
    EXPECT_EQ(bar.max, m.idleOpacityBar.Max());
    EXPECT_EQ(bar.position, 40);
    EXPECT_EQ(bar.lineStep, 1);
    EXPECT_EQ(bar.pageStep, m.idleOpacityBar.LargeChange);
}

TEST_F(SettingsPresenting, ScaleAppliesToDesignedLengthsNotToMeasuredText) {
    // Each text is measured once, not at every sync; a new scale measures again.
    const int measured = measure.calls;
    presenter.Update();
    EXPECT_EQ(measure.calls, measured);
    presenter.SetScale({144, 96});
    last = presenter.Update();
    EXPECT_GT(measure.calls, measured);
    EXPECT_EQ(presenter.Window().clientWidth, 581);  // 387 * 1.5, halves rounded up
    EXPECT_EQ(presenter.Window().clientHeight, 470);
    EXPECT_EQ(ShownOf("transparencyGroup").place, (ClientRect{15, 8, 551, 165}));
    // 15 + 3 inside the frame + 56 in the client area; 8 + 13 (the caption's line) + 51.
    EXPECT_EQ(ShownOf("idleOpacityEdit").place, (ClientRect{74, 72, 120, 35}));
    EXPECT_EQ(ShownOf("idleOpacityLabel").place, (ClientRect{98, 23, 48, 13}));
    // Everything is placed again, and only placed: texts and values are where they were.
    ASSERT_EQ(last.controls.size(), presenter.Controls().size());
    for (const SettingsPresenter::ControlChange& c : last.controls)
        EXPECT_EQ(c.fields, Shown::kPlace) << presenter.Controls()[c.index].name;
    EXPECT_EQ(last.window, SettingsPresenter::kClientSize);
}

TEST_F(SettingsPresenting, FirstSyncSendsEverythingThenOnlyWhatChanged) {
    CoreHarness fresh;
    FixedPitchMeasure m;
    SettingsPresenter p(fresh.app, m);
    const SettingsPresenter::Changes first = p.Update();
    EXPECT_EQ(first.window, SettingsPresenter::kTitle | SettingsPresenter::kClientSize |
                                SettingsPresenter::kStayOnTop);
    ASSERT_EQ(first.controls.size(), p.Controls().size());
    for (const SettingsPresenter::ControlChange& c : first.controls)
        EXPECT_EQ(c.fields, Shown::kAll);
    const SettingsPresenter::Changes second = p.Update();
    EXPECT_EQ(second.window, 0u);
    EXPECT_TRUE(second.controls.empty());

    // A bar moved by the model: its position and its edit box's text, nothing else.
    h.app.Dispatch([this] { h.Settings().widthBar.SetPosition(200); });
    EXPECT_EQ(Changed(), (std::map<std::string, Shown::Fields>{{"widthBar", Shown::kPosition},
                                                               {"widthEdit", Shown::kText}}));
    EXPECT_EQ(last.window, 0u);

    h.app.Dispatch([this] {
        h.Settings().followCheck.Hide();
        h.Settings().Caption = "Options";
        h.Settings().Style = FormStyle::kNormal;
    });
    EXPECT_EQ(Changed(), (std::map<std::string, Shown::Fields>{{"followCheck", Shown::kVisible}}));
    EXPECT_EQ(last.window, SettingsPresenter::kTitle | SettingsPresenter::kStayOnTop);

    // A caption that changes its length changes an auto-sized label's place too.
    h.app.Dispatch([this] { h.Settings().widthLabel.Caption = "Width"; });
    EXPECT_EQ(Changed(),
              (std::map<std::string, Shown::Fields>{{"widthLabel", Shown::kText | Shown::kPlace}}));
}

TEST_F(SettingsPresenting, TypedTextReachesTheModelAndIsNeverSentBack) {
    const std::size_t edit = IndexOf("idleOpacityEdit");
    // Typed, then typed on: the model holds each text, the box is left alone.
    for (const char* typed : {"0", "05", "050"}) {
        presenter.Edited(edit, typed);
        EXPECT_EQ(h.Settings().idleOpacityEdit.Text, typed);
        EXPECT_TRUE(Changed().empty()) << typed;
    }
    EXPECT_TRUE(h.store.writeLog.empty());
    // The Set button stores 50 and the model writes it back as "50": that is sent.
    presenter.Clicked(IndexOf("setOpacityButton"), [&](std::size_t i) {
        return presenter.Controls()[i].control == &h.Settings().idleOpacityEdit
                   ? std::string("050")
                   : presenter.Controls()[i].text;
    });
    EXPECT_EQ(h.Settings().idleOpacityEdit.Text, "50");
    EXPECT_EQ(Changed().at("idleOpacityEdit"), Shown::kText);
    EXPECT_EQ(Changed().at("idleOpacityBar"), Shown::kPosition);
}

TEST_F(SettingsPresenting, AClickCopiesEveryEditsTextBeforeTheButtonsHandler) {
    // Typed without any notice reaching the model (the model still holds 120 and 90).
    std::map<std::string, std::string> shown{{"widthEdit", "40"}, {"heightEdit", "800"}};
    Log asked;
    presenter.Clicked(IndexOf("setSizeButton"), [&](std::size_t i) {
        const std::string& name = presenter.Controls()[i].name;
        asked.push_back(name);
        return shown.count(name) ? shown[name] : presenter.Controls()[i].text;
    });
    EXPECT_EQ(asked, (Log{"idleOpacityEdit", "pressedOpacityEdit", "widthEdit", "heightEdit"}));
    // 800 is out of range: the fallback is stored and shown.
    EXPECT_EQ(h.store.Get(CoreHarness::kKey, "width"), 40);
    EXPECT_EQ(h.store.Get(CoreHarness::kKey, "height"), 64);
    EXPECT_EQ(ShownOf("widthBar").position, 40);
    // "40" is on screen already; the fallback replaces "800".
    EXPECT_EQ(Changed(), (std::map<std::string, Shown::Fields>{{"widthBar", Shown::kPosition},
                                                               {"heightBar", Shown::kPosition},
                                                               {"heightEdit", Shown::kText}}));
    EXPECT_EQ(ShownOf("heightEdit").text, "64");
}

TEST_F(SettingsPresenting, ScrollRequestsStepTheBar) {
    ScrollBar& bar = h.Settings().widthBar;
    bar.LargeChange = 10;
    last = presenter.Update();
    EXPECT_EQ(Changed(), (std::map<std::string, Shown::Fields>{{"widthBar", Shown::kRange}}));
    struct Case {
        Request request;
        int track;
        int position;
    };
    const Case cases[] = {
        {Request::kLineMore, 0, 121}, {Request::kLineLess, 0, 120}, {Request::kPageMore, 0, 130},
        {Request::kPageLess, 0, 120}, {Request::kToMax, 0, 700},    {Request::kLineMore, 0, 700},
        {Request::kToMin, 0, 10},     {Request::kLineLess, 0, 10},  {Request::kTrack, 333, 333},
        {Request::kPageLess, 0, 323},
    };
    const std::size_t index = IndexOf("widthBar");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        presenter.Scrolled(index, c.request, c.track);
        EXPECT_EQ(bar.Position(), c.position);
        EXPECT_EQ(h.Settings().widthEdit.Text, std::to_string(c.position));
        // The bar waits to be moved: its position goes to it even where the model stayed put.
        EXPECT_EQ(Changed().at("widthBar"), Shown::kPosition);
    }
    EXPECT_EQ(h.store.writeLog, (Log{"width=121", "width=120", "width=130", "width=120",
                                     "width=700", "width=10", "width=333", "width=323"}));
}

TEST_F(SettingsPresenting, ABarThatMovedItselfIsNotMovedAgain) {
    const std::size_t index = IndexOf("heightBar");
    presenter.ScrolledTo(index, 95);
    EXPECT_EQ(h.store.writeLog, (Log{"Height=95"}));
    EXPECT_EQ(Changed(), (std::map<std::string, Shown::Fields>{{"heightEdit", Shown::kText}}));
    // Beyond the range: the model keeps the end, which the bar is moved to.
    presenter.ScrolledTo(index, 900);
    EXPECT_EQ(h.Settings().heightBar.Position(), 700);
    EXPECT_EQ(Changed().at("heightBar"), Shown::kPosition);
}

TEST_F(SettingsPresenting, ToggleTurnsTheModelsBoxAndShowsItsState) {
    presenter.Toggled(IndexOf("hideUntilClickCheck"));
    EXPECT_EQ(h.store.writeLog, (Log{"hideuntilclick=1", "followpointer=1"}));
    EXPECT_TRUE(ShownOf("hideUntilClickCheck").checked);
    EXPECT_TRUE(ShownOf("followCheck").checked);
    EXPECT_EQ(Changed(),
              (std::map<std::string, Shown::Fields>{{"hideUntilClickCheck", Shown::kChecked},
                                                    {"followCheck", Shown::kChecked}}));
    presenter.Toggled(IndexOf("hideUntilClickCheck"));
    EXPECT_FALSE(h.Settings().hideUntilClickCheck.Checked());
    EXPECT_TRUE(h.Settings().followCheck.Checked());
}

TEST_F(SettingsPresenting, WhatTheUserDoesToAControlOfAnotherKindIsIgnored) {
    // A view that lost track of its widgets: each action names a control that cannot take it.
    const char* const notEdits[] = {"widthBar", "setSizeButton", "widthLabel", "sizeGroup"};
    const char* const notBars[] = {"widthEdit", "followCheck", "optionsPanel"};
    const char* const notButtons[] = {"widthEdit", "heightLabel", "followCheck"};
    const char* const notChecks[] = {"setOpacityButton", "idleOpacityBar", "optionsPanel"};
    const auto editText = [](std::size_t) { return std::string("7"); };
    for (const char* name : notEdits) presenter.Edited(IndexOf(name), "7");
    for (const char* name : notBars) {
        presenter.Scrolled(IndexOf(name), Request::kToMax);
        presenter.ScrolledTo(IndexOf(name), 7);
    }
    for (const char* name : notButtons) presenter.Clicked(IndexOf(name), editText);
    for (const char* name : notChecks) presenter.Toggled(IndexOf(name));
    EXPECT_TRUE(h.store.writeLog.empty());
    EXPECT_EQ(h.Settings().widthEdit.Text, "120");
    EXPECT_EQ(h.Settings().widthBar.Position(), 120);
    EXPECT_FALSE(h.Settings().followCheck.Checked());
    EXPECT_TRUE(h.errorBox.shown.empty());
}

TEST_F(SettingsPresenting, CloseRunsTheModelsCloseAndHides) {
    h.app.Dispatch([this] { h.Overlay().OnSettingsChosen(); });
    EXPECT_EQ(presenter.SyncShowing(), DialogShowing::Step::kShowCentred);
    presenter.Closed();
    EXPECT_FALSE(h.Settings().Visible);
    EXPECT_EQ(h.Overlay().Style, FormStyle::kStayOnTop);
    EXPECT_EQ(presenter.SyncShowing(), DialogShowing::Step::kHide);
    h.app.Dispatch([this] { h.Overlay().OnSettingsChosen(); });
    EXPECT_EQ(presenter.SyncShowing(), DialogShowing::Step::kShow);
}

TEST_F(SettingsPresenting, EnterInAnEditBoxSetsItsGroupAndEscClosesTheWindow) {
    using Key = SettingsPresenter::Key;
    struct Case {
        const char* focus;  // null: no control has the focus
        bool used;
        Log stored;  // the names written, each once
    };
    h.app.Dispatch([this] { h.Overlay().OnSettingsChosen(); });
    presenter.SyncShowing();
    int typed = 10;
    for (const Case& c : {Case{"idleOpacityEdit", true, {"noclick", "onclick"}},
                          Case{"pressedOpacityEdit", true, {"noclick", "onclick"}},
                          Case{"widthEdit", true, {"width", "Height"}},
                          Case{"heightEdit", true, {"width", "Height"}},
                          Case{"idleOpacityBar", false, {}}, Case{"setSizeButton", false, {}},
                          Case{"followCheck", false, {}}, Case{nullptr, false, {}}}) {
        h.store.writeLog.clear();
        std::optional<std::size_t> focus;
        if (c.focus) focus = IndexOf(c.focus);
        // Every box's widget holds a new number, which reaches the model before the Set runs.
        ++typed;
        const bool used = presenter.KeyPressed(Key::kEnter, focus, [&](std::size_t i) {
            return presenter.Controls()[i].kind == Kind::kEdit ? std::to_string(typed)
                                                               : std::string();
        });
        const char* at = c.focus ? c.focus : "no focus";
        EXPECT_EQ(used, c.used) << at;
        Log names;
        for (const std::string& w : h.store.writeLog) {
            const std::string name = w.substr(0, w.find('='));
            EXPECT_EQ(w, name + "=" + std::to_string(typed)) << at;
            if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
        }
        EXPECT_EQ(names, c.stored) << at;
        EXPECT_TRUE(h.Settings().Visible) << at;
    }
    h.Overlay().Style = FormStyle::kNormal;
    h.store.writeLog.clear();
    EXPECT_TRUE(presenter.KeyPressed(Key::kEscape, IndexOf("widthEdit"),
                                     [](std::size_t) { return std::string("abc"); }));
    EXPECT_FALSE(h.Settings().Visible);
    EXPECT_EQ(h.Overlay().Style, FormStyle::kStayOnTop);
    EXPECT_EQ(presenter.SyncShowing(), DialogShowing::Step::kHide);
    EXPECT_TRUE(h.store.writeLog.empty());
    EXPECT_TRUE(h.errorBox.shown.empty());
}

}  // namespace
}  // namespace vp::test
