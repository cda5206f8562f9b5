// Recorded device streams through the key input and its watcher into the program's rules: what
// the overlay shows for them on a virtual clock, as the event loop would deliver them.
#include <gtest/gtest.h>

#include <memory>

#include "DeviceInputRecording.h"
#include "FakePlatform.h"
#include "MemorySettingsStore.h"
#include "VirtualClock.h"
#include "core/Application.h"
#include "core/OverlayWindow.h"
#include "core/StoredSettings.h"
#include "platform/wayland/SessionKeyboard.h"
#include "platform/wayland/WaylandInputWatcher.h"
#include "platform/wayland/WaylandKeyInput.h"

namespace vp::wayland::test {
namespace {

using vp::test::FakePictureLoader;
using vp::test::FakeProcess;
using vp::test::MemorySettingsStore;
using vp::test::RecordingErrorBox;
using vp::test::RecordingOpener;
using vp::test::VirtualClock;

constexpr int kIdle = 1, kLeftPic = 2, kRightPic = 3, kMiddlePic = 4, kCtrlPic = 5, kShiftPic = 6,
              kAltPic = 7, kLeftCtrlPic = 12, kLeftRightPic = 33;
constexpr int kShown = OverlayWindow::kShortestPressShownMs;
// The recordings start a second in; the program has run for a while by then.
constexpr std::int64_t kStartMs = 10000;

// The program on the Wayland key input and its watcher, fed from a recording.
class Program {
public:
    explicit Program(const std::string& recording, const char* layout = "us") {
        auto devices = std::make_unique<RecordedDevices>(LoadRecording(recording));
        devices_ = devices.get();
        const std::optional<xkb::KeyTable> table = KeyTableFor({"", "", layout, "", ""});
        EXPECT_TRUE(table) << layout;
        input_ =
            std::make_unique<WaylandKeyInput>(std::move(devices), table.value_or(xkb::KeyTable{}));
        watcher_ = std::make_unique<WaylandInputWatcher>(*input_);
        app_ = std::make_unique<Application>(Services{store_,
                                                      *input_,
                                                      pictures_,
                                                      errorBox_,
                                                      opener_,
                                                      process_,
                                                      PlatformRules{},
                                                      "https://example.invalid/home",
                                                      {}});
        clock_ = std::make_unique<VirtualClock>(*app_);
        const std::string key = SettingsKeyOf("VeltranePro");
        store_.Set(key, "firstime", 1);
        store_.Set(std::string(kProductKey), "presetswritten", 1);
        app_->AddWakeSource(*watcher_);
        app_->Create();
        app_->Run(*clock_);
        AdvanceTo(kStartMs);
    }
    ~Program() {
        clock_.reset();
        app_.reset();
    }

    // Runs the program up to this time of the recording: each event is read when it comes, as
    // the event loop drains the watcher when libinput's descriptor turns readable.
    void PlayUntil(std::uint64_t usec) {
        std::uint64_t next = 0;
        while (devices_->NextTime(next) && next <= usec) {
            AdvanceTo(MsOf(next));
            devices_->Release(next);
            app_->DrainWakeSources();
            clock_->Advance(0);
        }
        AdvanceTo(MsOf(usec));
    }
    void AdvanceTo(std::int64_t ms) { clock_->Advance(ms - clock_->Now()); }
    std::int64_t Now() const { return clock_->Now(); }
    static std::int64_t MsOf(std::uint64_t usec) {
        return kStartMs + static_cast<std::int64_t>(usec / 1000) - 1000;
    }

    OverlayWindow& Overlay() { return app_->Overlay(); }
    Application& App() { return *app_; }
    RecordedDevices& Devices() { return *devices_; }
    int TopImage() {
        const auto& stack = Overlay().Stack();
        for (auto it = stack.rbegin(); it != stack.rend(); ++it)
            for (int n = 1; n <= 36; ++n)
                if (*it == &Overlay().StateImage(n) && (*it)->Visible) return n;
        return 0;
    }

private:
    MemorySettingsStore store_;
    FakePictureLoader pictures_;
    RecordingErrorBox errorBox_;
    RecordingOpener opener_;
    FakeProcess process_;
    RecordedDevices* devices_ = nullptr;
    std::unique_ptr<WaylandKeyInput> input_;
    std::unique_ptr<WaylandInputWatcher> watcher_;
    std::unique_ptr<Application> app_;
    std::unique_ptr<VirtualClock> clock_;
};

// A touchpad's tap is over within one read of the devices: it shows at once, for the shortest
// time a press is shown; a tap of two fingers is the right button.
TEST(DeviceInputCore, ATapShowsAtOnceForTheShortestTime) {
    for (const auto& [recording, shown] :
         {std::pair{"tap.txt", kLeftPic}, std::pair{"tap-two-fingers.txt", kRightPic}}) {
        SCOPED_TRACE(recording);
        Program program(recording);
        program.PlayUntil(1000000);
        const std::int64_t tappedAt = program.Now();
        EXPECT_EQ(program.TopImage(), shown);
        program.AdvanceTo(tappedAt + kShown - 1);
        EXPECT_EQ(program.TopImage(), shown);
        program.AdvanceTo(tappedAt + kShown);
        EXPECT_EQ(program.TopImage(), kIdle);
    }
}

// Each press of a recording, on the picture it raises while held: left and right Ctrl, Shift and
// Alt alike, and the buttons.
TEST(DeviceInputCore, EveryButtonAndModifierShowsItsPictureWhileHeld) {
    struct Case {
        const char* recording;
        std::vector<int> shown;  // per press, in the recording's order
    };
    const Case cases[] = {
        {"buttons.txt", {kLeftPic, kMiddlePic, kRightPic, kIdle, kIdle}},
        {"modifiers.txt", {kCtrlPic, kCtrlPic, kShiftPic, kShiftPic, kAltPic, kAltPic}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.recording);
        Program program(c.recording);
        const std::vector<RecordedEvent> events = LoadRecording(c.recording);
        std::size_t press = 0;
        for (const RecordedEvent& e : events) {
            program.PlayUntil(e.event.timeUsec);
            if (!e.event.pressed) {
                // Released after more than the shortest time: gone at once.
                EXPECT_EQ(program.TopImage(), kIdle);
                continue;
            }
            ASSERT_LT(press, c.shown.size());
            EXPECT_EQ(program.TopImage(), c.shown[press]) << "press " << press;
            ++press;
        }
    }
}

// A chord heard as two presses 40 ms apart shows whole, and Ctrl held from the keyboard with a
// click from the mouse shows as the two together.
TEST(DeviceInputCore, PressesFromOneOrTwoDevicesShowTogether) {
    Program chord("chord.txt");
    chord.PlayUntil(1000000);
    EXPECT_EQ(chord.TopImage(), kLeftPic);
    chord.PlayUntil(1040000);
    EXPECT_EQ(chord.TopImage(), kLeftRightPic);
    chord.PlayUntil(1500000);
    EXPECT_EQ(chord.TopImage(), kIdle);

    Program ctrlClick("ctrl-click.txt");
    ctrlClick.PlayUntil(1000000);
    EXPECT_EQ(ctrlClick.TopImage(), kCtrlPic);
    ctrlClick.PlayUntil(1300000);
    EXPECT_EQ(ctrlClick.TopImage(), kLeftCtrlPic);
    ctrlClick.PlayUntil(1800000);
    EXPECT_EQ(ctrlClick.TopImage(), kCtrlPic);
    ctrlClick.PlayUntil(2000000);
    EXPECT_EQ(ctrlClick.TopImage(), kIdle);
}

// The caption names the key held with Ctrl by what it types in the session's layout.
TEST(DeviceInputCore, TheCaptionNamesAKeyAsTheLayoutHasIt) {
    for (const auto& [layout, caption] : {std::pair{"us", "y"}, std::pair{"de", "z"}}) {
        SCOPED_TRACE(layout);
        Program program("ctrl-y.txt", layout);
        program.PlayUntil(1100000 + 400000);
        EXPECT_EQ(program.Overlay().keyCaption.Caption, caption);
    }
}

// While the session is locked the devices are let go: Ctrl held at the lock is forgotten, a key
// typed meanwhile is never heard, and the unlock takes the devices back.
TEST(DeviceInputCore, ALockedSessionLetsTheDevicesGo) {
    Program program("ctrl-y.txt");
    program.PlayUntil(1050000);
    ASSERT_EQ(program.TopImage(), kCtrlPic);
    program.App().ReportLock(LockSource::kLoginManager, true);
    EXPECT_TRUE(program.Devices().suspended);
    EXPECT_EQ(program.TopImage(), kIdle);
    program.PlayUntil(1500000);
    EXPECT_EQ(program.TopImage(), kIdle);
    EXPECT_EQ(program.Overlay().keyCaption.Caption, "");
    program.App().ReportLock(LockSource::kLoginManager, false);
    EXPECT_FALSE(program.Devices().suspended);
    program.PlayUntil(2500000);
    EXPECT_EQ(program.TopImage(), kIdle);
    EXPECT_EQ(program.Overlay().keyCaption.Caption, "");
}

}  // namespace
}  // namespace vp::wayland::test
