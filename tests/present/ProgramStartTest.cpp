#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "FakeKeyInput.h"
#include "FakePlatform.h"
#include "MemorySettingsStore.h"
#include "VirtualClock.h"
#include "present/ProgramStart.h"

namespace vp {

// These tests build the platform's services themselves, from fakes: no backend is linked.
PlatformServices CreatePlatformServices() {
    throw std::runtime_error("no platform in the shared layer's tests");
}

namespace test {
namespace {

TEST(ProgramStarting, APlatformThatCannotBeReachedIsSaidAndGivesNoServices) {
    std::string said;
    EXPECT_FALSE(ProgramStart::ReachPlatform([&](const std::string& why) { said = why; }));
    EXPECT_EQ(said, "no platform in the shared layer's tests");
}

// Both programs start alike: a dialog's view is built the first time its window shows, once, and
// synced after every handler from then on, in the order the views were added.
TEST(ProgramStarting, ADialogsViewIsBuiltWhenItFirstShowsAndSyncedFromThen) {
    PlatformServices platform;
    auto store = std::make_unique<MemorySettingsStore>();
    store->Set(SettingsKeyOf("VeltranePro"), "firstime", 1);
    store->Set(std::string(kProductKey), "presetswritten", 1);
    platform.store = std::move(store);
    platform.input = std::make_unique<FakeKeyInput>();
    platform.process = std::make_unique<FakeProcess>();
    FakePictureLoader pictures;
    RecordingErrorBox errorBox;
    RecordingOpener opener;
    ProgramStart start(platform, {pictures, errorBox, opener});
    Application& app = start.App();
    start.Create();

    std::vector<std::string> log;
    start.AddView([&] { log.push_back("overlay"); });
    start.AddDialogView([&] { return app.Settings().Visible; },
                        [&] { log.push_back("settings built"); },
                        [&] { log.push_back("settings"); });
    start.AddDialogView([&] { return app.About().Visible; }, [&] { log.push_back("about built"); },
                        [&] { log.push_back("about"); });
    VirtualClock clock(app);
    app.Run(clock);

    log.clear();
    app.Dispatch([] {});
    EXPECT_EQ(log, std::vector<std::string>{"overlay"});

    log.clear();
    app.Dispatch([&] { app.Overlay().OnSettingsChosen(); });
    EXPECT_EQ(log, (std::vector<std::string>{"overlay", "settings built", "settings"}));

    // Hidden again, the view stays and is still synced; the About window's comes when it shows.
    log.clear();
    app.Dispatch([&] { app.Settings().Visible = false; });
    app.Dispatch([&] { app.Overlay().OnAboutChosen(); });
    EXPECT_EQ(log, (std::vector<std::string>{"overlay", "settings", "overlay", "settings",
                                             "about built", "about"}));
    app.DetachTimers();
}

}  // namespace
}  // namespace test
}  // namespace vp
