#include <gtest/gtest.h>

#include "CoreHarness.h"

namespace vp::test {
namespace {

const std::string& kKey = CoreHarness::kKey;
const std::string& kRootKey = CoreHarness::kRootKey;

std::string KeyFor(const char* name) {
    return SettingsKeyOf(name);
}

struct Values {
    std::int32_t noclick, onclick, followpointer, width, height, hideuntilclick;
};

Values Read(MemorySettingsStore& store, const std::string& key) {
    return {store.Get(key, "noclick"), store.Get(key, "onclick"), store.Get(key, "followpointer"),
            store.Get(key, "width"),   store.Get(key, "height"),  store.Get(key, "hideuntilclick")};
}

void ExpectValues(MemorySettingsStore& store, const std::string& key, Values v) {
    const Values got = Read(store, key);
    EXPECT_EQ(got.noclick, v.noclick) << key;
    EXPECT_EQ(got.onclick, v.onclick) << key;
    EXPECT_EQ(got.followpointer, v.followpointer) << key;
    EXPECT_EQ(got.width, v.width) << key;
    EXPECT_EQ(got.height, v.height) << key;
    EXPECT_EQ(got.hideuntilclick, v.hideuntilclick) << key;
}

// A first run on an account where the presets were written before, unless said otherwise.
struct FirstRun : CoreHarness {
    explicit FirstRun(const char* exeName = "VeltranePro", bool presetsWritten = true,
                      int idleWidth = 40, int idleHeight = 60)
        : CoreHarness(true) {
        process.path = std::string("/opt/veltrane/") + exeName;
        pictures.idleWidth = idleWidth;
        pictures.idleHeight = idleHeight;
        if (presetsWritten) store.Set(kRootKey, "presetswritten", 1);
    }
};

TEST(StartupTask, AFirstRunWritesTheDefaultsWithTheIdlePicturesSizeAndOpensTheSettings) {
    FirstRun h;
    h.Start();
    h.clock.Advance(99);
    EXPECT_TRUE(h.Overlay().DefaultImage().Visible);
    EXPECT_FALSE(h.Settings().Visible);
    h.clock.Advance(1);
    ExpectValues(h.store, kKey, {255, 255, 1, 40, 60, 0});
    EXPECT_EQ(h.store.Get(kKey, "firstime"), 1);
    EXPECT_TRUE(h.Settings().Visible);
    EXPECT_EQ(h.Overlay().Style, FormStyle::kNormal);
    EXPECT_FALSE(h.Overlay().DefaultImage().Visible);
    EXPECT_FALSE(h.Overlay().startupTimer.Enabled());
    EXPECT_EQ(h.Overlay().pictureWidth, 40);
    // The window shows what was stored.
    EXPECT_EQ(h.Settings().idleOpacityEdit.Text, "255");
    EXPECT_EQ(h.Settings().pressedOpacityEdit.Text, "255");
    EXPECT_EQ(h.Settings().widthEdit.Text, "40");
    EXPECT_EQ(h.Settings().heightEdit.Text, "60");
    EXPECT_TRUE(h.Settings().followCheck.Checked());
    EXPECT_FALSE(h.Settings().hideUntilClickCheck.Checked());
    // The caption got its look.
    EXPECT_EQ(h.Overlay().keyCaption.Color, kGray);
    h.clock.Advance(1000);
    EXPECT_FALSE(h.Overlay().DefaultImage().Visible);
}

TEST(StartupTask, ASecondStartWritesNothingAndKeepsTheSettingsHidden) {
    FirstRun first;
    first.Start();
    first.clock.Advance(100);

    CoreHarness second(true);
    second.store = first.store;
    second.store.writeLog.clear();
    second.Start();
    second.clock.Advance(300);
    // Only the Settings window's handlers write back what they were filled with.
    for (const std::string& write : second.store.writeLog) {
        const std::string name = write.substr(0, write.find('='));
        EXPECT_EQ(write, name + "=" + std::to_string(first.store.Get(kKey, name)));
        EXPECT_NE(name, "firstime");
    }
    EXPECT_FALSE(second.Settings().Visible);
    EXPECT_FALSE(second.Overlay().DefaultImage().Visible);
}

TEST(StartupTask, OnTheFirstStartOnAnAccountThePresetsAreWrittenAndThePageOpenedOnce) {
    FirstRun h("VeltranePro 2", false);
    h.Start();
    h.clock.Advance(100);
    // A preset copy gets no defaults of its own; its values come from the presets.
    EXPECT_EQ(h.store.writeLog.at(2), "firstime=1");  // after creation's size check
    EXPECT_TRUE(h.Settings().Visible);
    ExpectValues(h.store, KeyFor("VeltranePro 1"), {100, 255, 1, 40, 60, 0});
    // The fill puts back the height in use (its bar moves from 64); the width bar stays at 32.
    ExpectValues(h.store, KeyFor("VeltranePro 2"), {100, 255, 1, 40, 48, 1});
    ExpectValues(h.store, KeyFor("VeltranePro 3"), {255, 255, 0, 40, 60, 0});
    EXPECT_EQ(h.opener.opened, std::vector<std::string>{"https://example.invalid/welcome"});
    EXPECT_TRUE(h.Settings().hideUntilClickCheck.Checked());

    FirstRun other("Elsewhere", false);
    other.store = h.store;
    other.Start();
    other.clock.Advance(300);
    EXPECT_TRUE(other.opener.opened.empty());
    EXPECT_EQ(other.store.Get(KeyFor("VeltranePro 3"), "noclick"), 255);
}

// Where the mark cannot be stored, a page opened now would open again at every start.
TEST(StartupTask, AMarkThatCannotBeStoredLeavesThePageClosedAndWritesThePresetsOnce) {
    FirstRun h("VeltranePro", false);
    h.store.failWritesOf = "presetswritten";
    h.Start();
    h.clock.Advance(2000);  // twenty tries of the task
    EXPECT_EQ(h.opener.opened.size(), 0u);
    int presetWrites = 0;
    for (const std::string& w : h.store.writeLog)
        presetWrites += w.rfind("hideuntilclick=", 0) == 0;
    EXPECT_EQ(presetWrites, 3 + 1);  // the three presets once, and the copy's own first run
    // The failure was shown, and the rest of the task still ran.
    ASSERT_FALSE(h.errorBox.shown.empty());
    EXPECT_NE(h.errorBox.shown[0].text.find("presetswritten"), std::string::npos);
    EXPECT_FALSE(h.Overlay().DefaultImage().Visible);
    EXPECT_FALSE(h.Overlay().startupTimer.Enabled());
}

TEST(StartupTask, PresetNamesMatchOnlyInTheirExactCase) {
    FirstRun lower("veltranepro 3");
    lower.Start();
    lower.clock.Advance(100);
    ExpectValues(lower.store, KeyFor("veltranepro 3"), {255, 255, 1, 40, 60, 0});

    FirstRun exact("VeltranePro 3");
    exact.Start();
    exact.clock.Advance(100);
    // Only the defaults write "hideuntilclick"; the fill never does when it stays unticked.
    EXPECT_FALSE(exact.store.Has(KeyFor("VeltranePro 3"), "hideuntilclick"));
    EXPECT_EQ(exact.store.Get(KeyFor("VeltranePro 3"), "firstime"), 1);
    EXPECT_TRUE(exact.Settings().Visible);
}

TEST(StartupTask, APresetCopysFirstStartShowsItsPresetValues) {
    FirstRun h("VeltranePro 3", false);
    h.Start();
    h.clock.Advance(100);
    EXPECT_TRUE(h.Settings().Visible);
    EXPECT_FALSE(h.Settings().followCheck.Checked());
    EXPECT_EQ(h.Settings().idleOpacityBar.Position(), 255);
    EXPECT_EQ(h.Settings().pressedOpacityBar.Position(), 255);
    EXPECT_EQ(h.Settings().idleOpacityEdit.Text, "255");
    EXPECT_EQ(h.Settings().pressedOpacityEdit.Text, "255");
}

TEST(StartupTask, AFailingWriteStopsTheTaskAndTheNextTickRunsItAgain) {
    FirstRun h;
    h.store.failWritesAfter = 4;  // creation's size check, then "noclick" and "onclick"
    h.Start();
    h.clock.Advance(100);
    ASSERT_EQ(h.errorBox.shown.size(), 1u);
    EXPECT_EQ(h.store.Get(kKey, "onclick"), 255);
    EXPECT_FALSE(h.store.Has(kKey, "firstime"));
    EXPECT_FALSE(h.Settings().Visible);
    EXPECT_TRUE(h.Overlay().startupTimer.Enabled());
    EXPECT_TRUE(h.Overlay().DefaultImage().Visible);

    h.store.failWritesAfter = -1;
    h.clock.Advance(100);
    EXPECT_EQ(h.errorBox.shown.size(), 1u);
    EXPECT_EQ(h.store.Get(kKey, "firstime"), 1);
    EXPECT_TRUE(h.Settings().Visible);
    EXPECT_FALSE(h.Overlay().startupTimer.Enabled());
    EXPECT_FALSE(h.Overlay().DefaultImage().Visible);
}

TEST(StartupTask, WithNothingStorableOkGoesOnOnceWithTheValuesItMeantToStore) {
    FirstRun h("VeltranePro", false);
    h.store.failWrites = true;
    h.Start();
    h.clock.Advance(1000);
    ASSERT_EQ(h.errorBox.shown.size(), 1u);
    EXPECT_EQ(h.store.writes, 0);
    // The task ran to its end once: the first run's defaults are in use and shown; the page
    // waits for a start that can store its mark.
    EXPECT_FALSE(h.Overlay().startupTimer.Enabled());
    EXPECT_FALSE(h.Overlay().DefaultImage().Visible);
    EXPECT_EQ(h.opener.opened.size(), 0u);
    EXPECT_TRUE(h.Settings().Visible);
    EXPECT_EQ(h.Settings().idleOpacityBar.Position(), 255);
    EXPECT_TRUE(h.Settings().followCheck.Checked());
    EXPECT_FALSE(h.Settings().hideUntilClickCheck.Checked());
    EXPECT_TRUE(h.Overlay().followActive);
    EXPECT_EQ(h.Overlay().AlphaBlendValue, 255);
    EXPECT_EQ(h.Overlay().Width, 40);
    EXPECT_EQ(h.Overlay().Height, 60 + OverlayWindow::kCaptionStrip);

    // A change in the Settings window cannot be stored either, and still holds for this run.
    h.Settings().idleOpacityEdit.Text = "70";
    h.app.Dispatch([&] { h.Settings().setOpacityButton.Click(); });
    h.clock.Advance(100);
    EXPECT_EQ(h.errorBox.shown.size(), 1u);
    EXPECT_EQ(h.Overlay().AlphaBlendValue, 70);
}

TEST(StartupTask, EachCauseOfFailedWritesIsShownOnce) {
    FirstRun h;
    h.store.failWrites = true;
    h.Start();  // creation's size check
    ASSERT_EQ(h.errorBox.shown.size(), 1u);
    h.store.failCause = "the disk is full";
    h.clock.Advance(1000);
    ASSERT_EQ(h.errorBox.shown.size(), 2u);
    EXPECT_NE(h.errorBox.shown[1].text.find("the disk is full"), std::string::npos);
    // Both causes were gone on past: neither is shown again.
    h.store.failCause = "the test store refuses writes";
    h.Settings().idleOpacityEdit.Text = "70";
    h.app.Dispatch([&] { h.Settings().setOpacityButton.Click(); });
    EXPECT_EQ(h.errorBox.shown.size(), 2u);
    // Other failures are shown each time, as before.
    h.Settings().idleOpacityEdit.Text = "seventy";
    h.app.Dispatch([&] { h.Settings().setOpacityButton.Click(); });
    h.app.Dispatch([&] { h.Settings().setOpacityButton.Click(); });
    EXPECT_EQ(h.errorBox.shown.size(), 4u);
}

TEST(StartupTask, TheOncePerAccountStepsReadTheirMarksUnderTheStoresLock) {
    FirstRun h("VeltranePro", false);
    // Another copy, started at the same moment, took the lock first and did both steps.
    h.store.onLock = [&h] {
        h.store.Set(kKey, "firstime", 1);
        h.store.Set(kRootKey, "presetswritten", 1);
    };
    h.Start();
    h.clock.Advance(100);
    EXPECT_FALSE(h.Overlay().startupTimer.Enabled());
    EXPECT_TRUE(h.opener.opened.empty());
    EXPECT_FALSE(h.Settings().Visible);
    EXPECT_FALSE(h.store.Has(KeyFor("VeltranePro 1"), "noclick"));
    // Only the defaults write it; the Settings window's fill leaves an unticked box unwritten.
    EXPECT_FALSE(h.store.Has(kKey, "hideuntilclick"));
}

TEST(ScrambledText, KeepsTheAddressAsPairsOfThreeDigitCodesAndOffsets) {
    constexpr auto pairs = Scramble("https://example.invalid/p?q=1");
    for (const ScrambledChar& p : pairs) {
        EXPECT_GE(p.code, 100);
        EXPECT_LE(p.code, 999);
    }
    EXPECT_EQ(Unscramble(pairs), "https://example.invalid/p?q=1");
}

}  // namespace
}  // namespace vp::test
