// Input news from XInput 2 raw events on the key input's connection, against a real X server
// ($DISPLAY) with input from XTEST (xdotool).
#include <gtest/gtest.h>
#include <poll.h>
#include <xcb/xcb.h>
#include <xcb/xinput.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "TestDisplay.h"
#include "core/KeyServices.h"
#include "platform/x11/X11InputWatcher.h"
#include "platform/x11/X11KeyInput.h"

namespace vp {
namespace {

using test::Shell;

bool Readable(int fd, int timeoutMs) {
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, timeoutMs) == 1;
}

// Warps the client pointer with XInput 2's own request, as GTK 3 does; returns once the server
// has carried it out.
void XiWarp(int x, int y) {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    ASSERT_EQ(xcb_connection_has_error(c), 0);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    free(xcb_input_xi_query_version_reply(c, xcb_input_xi_query_version(c, 2, 2), nullptr));
    auto* pointer = xcb_input_xi_get_client_pointer_reply(
        c, xcb_input_xi_get_client_pointer(c, XCB_NONE), nullptr);
    ASSERT_NE(pointer, nullptr);
    // Without a client pointer of its own a client moves the virtual core pointer, device 2.
    const xcb_input_device_id_t device = pointer->set ? pointer->deviceid : 2;
    free(pointer);
    xcb_generic_error_t* error =
        xcb_request_check(c, xcb_input_xi_warp_pointer_checked(c, XCB_NONE, root, 0, 0, 0, 0,
                                                               x * 65536, y * 65536, device));
    EXPECT_EQ(error, nullptr);
    free(error);
    xcb_disconnect(c);
}

class X11InputWatcherTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        Shell("setxkbmap us");
        display_ = std::make_unique<test::TestDisplay>();
        display_->ShowFocusedWindow();
    }
    static void TearDownTestSuite() { display_.reset(); }

    void SetUp() override {
        display_->PointAtWindow();
        ASSERT_TRUE(watcher_.Available());
        Settle();
    }
    void TearDown() override { Shell("setxkbmap us"); }

    // Drains until a quiet moment: news from before the test is gone.
    void Settle() {
        while (Readable(watcher_.Fd(), 100)) watcher_.Drain();
        watcher_.Drain();
    }
    // The news once the socket has some, as an event loop would read it. A layout change from
    // before the test may still arrive late, on a loaded machine: only the test of layouts asks
    // for that news.
    unsigned NewsAfter(const std::string& command, unsigned ignored = kWakeLayout) {
        Shell(command);
        if (!Readable(watcher_.Fd(), 2000)) return kWakeNone;
        // One action can arrive in more than one read.
        unsigned news = watcher_.Drain();
        while (Readable(watcher_.Fd(), 50)) news |= watcher_.Drain();
        return news & ~ignored;
    }

    static std::unique_ptr<test::TestDisplay> display_;
    X11KeyInput input_;
    X11InputWatcher watcher_{input_};
};

std::unique_ptr<test::TestDisplay> X11InputWatcherTest::display_;

TEST_F(X11InputWatcherTest, EachKindOfInputBringsItsNews) {
    EXPECT_EQ(watcher_.Covers(),
              kWakeKeys | kWakePress | kWakePointer | kWakeMonitors | kWakeLayout);
    constexpr unsigned kPress = kWakeKeys | kWakePress;
    struct Case {
        const char* command;
        unsigned news;
    };
    const Case cases[] = {
        {"xdotool keydown a", kWakeKeys},
        {"xdotool keyup a", kWakeKeys},
        {"xdotool keydown Control_L", kPress},
        {"xdotool keyup Control_L", kPress},
        {"xdotool key Shift_R", kPress},
        {"xdotool key Alt_L", kPress},
        {"xdotool mousedown 3", kPress},
        {"xdotool mouseup 3", kPress},
        {"xdotool click 4", kPress},  // the wheel's buttons
        {"xdotool mousemove_relative 7 3", kWakePointer},
        {"xdotool mousemove 50 60", kWakePointer},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NewsAfter(c.command), c.news) << c.command;
    }
}

// Listening costs a wake-up per event: news nobody waits for is not even selected. Presses of
// buttons and modifiers alone cost nothing for the other keys.
TEST_F(X11InputWatcherTest, OnlyWantedRawEventsAreListenedFor) {
    watcher_.Want(kWakeKeys | kWakeStore);
    EXPECT_EQ(NewsAfter("xdotool mousemove_relative 5 5"), kWakeNone);
    EXPECT_EQ(NewsAfter("xdotool key a"), kWakeKeys);
    watcher_.Want(kWakePointer);
    EXPECT_EQ(NewsAfter("xdotool key a"), kWakeNone);
    EXPECT_EQ(NewsAfter("xdotool mousemove_relative 5 5"), kWakePointer);
    watcher_.Want(kWakePress);
    EXPECT_EQ(NewsAfter("xdotool key a"), kWakeNone);
    EXPECT_EQ(NewsAfter("xdotool click 1"), kWakeKeys | kWakePress);
    EXPECT_EQ(NewsAfter("xdotool key Control_R"), kWakeKeys | kWakePress);
    // Warps are few, and always heard: the core request and XInput 2's.
    watcher_.Want(kWakeNone);
    EXPECT_EQ(NewsAfter("xdotool mousemove 60 70"), kWakePointer);
    XiWarp(80, 90);
    ASSERT_TRUE(Readable(watcher_.Fd(), 2000)) << "no news of an XIWarpPointer";
    EXPECT_EQ(watcher_.Drain(), kWakePointer);
    watcher_.Want(kWakeKeys | kWakePointer);
    EXPECT_EQ(NewsAfter("xdotool key a mousemove_relative 5 5"), kWakeKeys | kWakePointer);
}

// A tap goes down and up before anyone asks for the state: the sample finds nothing held, but the
// press is heard, by key code in the current layout and by button as the pointer maps it.
TEST_F(X11InputWatcherTest, EveryPressIsHeardEvenWhenItIsUpAgain) {
    struct Case {
        unsigned wanted;
        const char* command;
        std::vector<int> codes;
    };
    // Wanting presses alone, the modifiers are heard from the keyboard's state, not as raw key
    // events; other keys only while key news is wanted.
    const Case cases[] = {
        {kWakePress, "xdotool click 1", {1}},      {kWakePress, "xdotool click 2", {4}},
        {kWakePress, "xdotool click 3", {2}},      {kWakePress, "xdotool key Control_L", {17, 162}},
        {kWakePress, "xdotool key Shift_R", {16}}, {kWakePress, "xdotool key Alt_L", {18, 164}},
        {kWakeKeys, "xdotool key x", {'X'}},
    };
    for (const Case& c : cases) {
        watcher_.Want(c.wanted);
        Settle();
        input_.TakeInputChanges();
        NewsAfter(c.command);
        input_.EndMoment();
        EXPECT_FALSE(input_.AsyncKeyDown(c.codes[0])) << c.command;
        const InputChanges heard = input_.TakeInputChanges();
        for (int code : c.codes) {
            EXPECT_TRUE(heard.pressed[code]) << c.command << ": " << code;
            EXPECT_TRUE(heard.released[code]) << c.command << ": " << code;
        }
        EXPECT_FALSE(input_.TakeInputChanges().Any()) << "handed over once";
    }
    watcher_.Want(kWakePress);
    Shell("xmodmap -e 'pointer = 3 2 1'");
    NewsAfter("xdotool click 1");
    const InputChanges swapped = input_.TakeInputChanges();
    Shell("xmodmap -e 'pointer = default'");
    NewsAfter("true");
    EXPECT_TRUE(swapped.pressed[2]) << "left-handed: the first button is the right one";
    EXPECT_FALSE(swapped.pressed[1]);
}

// With news turned off the ticks poll; a tap is still heard when they next ask for the state.
TEST_F(X11InputWatcherTest, WithoutNewsEveryPressIsStillHeard) {
    X11KeyInput input;
    X11InputWatcher quiet(input, nullptr, X11InputWatcher::Mode::kPressesOnly);
    EXPECT_EQ(quiet.Fd(), -1);
    EXPECT_EQ(quiet.Covers(), kWakeNone);
    Shell("xdotool click 3");
    InputChanges heard;
    for (int i = 0; i < 200 && !heard.pressed[2]; ++i) {
        input.EndMoment();
        EXPECT_FALSE(input.AsyncKeyDown(2));
        heard = input.TakeInputChanges();
        if (!heard.pressed[2]) ::poll(nullptr, 0, 10);
    }
    EXPECT_TRUE(heard.pressed[2]);
    EXPECT_EQ(quiet.Drain(), kWakeNone);
}

TEST_F(X11InputWatcherTest, NothingHappeningBringsNoNews) {
    EXPECT_FALSE(Readable(watcher_.Fd(), 300));
    EXPECT_EQ(watcher_.Drain(), kWakeNone);
    // Asking for the state is no news either.
    input_.EndMoment();
    EXPECT_FALSE(input_.AsyncKeyDown(17));
    input_.EndMoment();
    EXPECT_EQ(watcher_.Drain(), kWakeNone);
}

// The key input reads the same socket when it asks for the state; what it reads is news still,
// although the socket has nothing left to signal.
TEST_F(X11InputWatcherTest, NewsReadByAStateQuestionIsKept) {
    test::Held held("b");
    input_.EndMoment();
    for (int i = 0; i < 100 && !input_.AsyncKeyDown('B'); ++i) input_.EndMoment();
    ASSERT_TRUE(input_.AsyncKeyDown('B'));
    input_.EndMoment();
    // The reply came after the event, so the event was read with it.
    EXPECT_FALSE(Readable(watcher_.Fd(), 0));
    EXPECT_EQ(watcher_.Drain(), kWakeKeys);
}

TEST_F(X11InputWatcherTest, ALayoutChangeIsNewsAndStillRenamesTheKeys) {
    KeyServices services(input_);
    EXPECT_EQ(services.KeyCodeOfName("+"), KeyServices::kNoKey);
    EXPECT_EQ(NewsAfter("setxkbmap de", kWakeNone) & (kWakeKeys | kWakeLayout),
              kWakeKeys | kWakeLayout);
    input_.EndMoment();
    EXPECT_EQ(services.KeyCodeOfName("+"), 187);
}

// Xvfb's one output is "screen"; a user monitor named after it takes its place, as when a monitor
// changes its mode.
// WORKAROUND(Xvfb): setting a monitor sends no notice, and Xvfb changes no size: the output going
// off and on again does, as a real mode change would.
constexpr const char* kModeChange =
    "xrandr --output screen --off --fb 1280x1024 && xrandr --output screen --mode 1280x1024";

class ScreenMonitors {
public:
    ScreenMonitors() = default;
    ScreenMonitors(const ScreenMonitors&) = delete;
    ScreenMonitors& operator=(const ScreenMonitors&) = delete;
    ~ScreenMonitors() {
        for (const std::string& name : names_) Shell("xrandr --delmonitor " + name);
        Shell(kModeChange);
    }
    void Set(const std::string& name, const std::string& geometry, const std::string& output) {
        Shell("xrandr --setmonitor " + name + " " + geometry + " " + output + " >/dev/null");
        names_.push_back(name);
    }

private:
    std::vector<std::string> names_;
};

TEST_F(X11InputWatcherTest, AScreenChangeIsPointerNewsAndTheMonitorsAreAskedAgain) {
    ScreenRect monitor;
    ASSERT_TRUE(input_.MonitorAt(900, 700, monitor));
    EXPECT_EQ(monitor, (ScreenRect{0, 0, 1280, 1024}));
    // Asked once: no round trip until something changes.
    ASSERT_TRUE(input_.MonitorAt(10, 10, monitor));
    EXPECT_EQ(monitor, (ScreenRect{0, 0, 1280, 1024}));

    watcher_.Want(kWakeNone);
    ScreenMonitors monitors;
    monitors.Set("shrunk", "800/200x600/150+0+0", "screen");
    EXPECT_EQ(NewsAfter(kModeChange), kWakePointer | kWakeMonitors);
    input_.EndMoment();
    ASSERT_TRUE(input_.MonitorAt(790, 590, monitor));
    EXPECT_EQ(monitor, (ScreenRect{0, 0, 800, 600}));
    ASSERT_TRUE(input_.MonitorAt(1000, 900, monitor)) << "off every monitor: the nearest";
    EXPECT_EQ(monitor, (ScreenRect{0, 0, 800, 600}));

    monitors.Set("beside", "480/120x1024/260+800+0", "none");
    NewsAfter(kModeChange);
    input_.EndMoment();
    ASSERT_TRUE(input_.MonitorAt(1000, 900, monitor));
    EXPECT_EQ(monitor, (ScreenRect{800, 0, 480, 1024}));
}

// Xvfb's own mode has no timings, so no rate is known; a mode of 75 Hz put on its output is.
TEST_F(X11InputWatcherTest, TheRefreshRateIsTheModesOfTheOutputUnderThePointer) {
    EXPECT_EQ(input_.RefreshRateAt(10, 10), 0);
    input_.EndMoment();
    watcher_.Want(kWakeNone);
    // Left over from a run that was cut short, it would be there already.
    Shell("(xrandr --delmode screen vp75; xrandr --rmmode vp75) 2>/dev/null || true");
    Shell("xrandr --newmode vp75 135.00 1280 1296 1440 1688 1024 1025 1028 1066 +hsync +vsync");
    Shell("xrandr --addmode screen vp75");
    struct Restore {
        ~Restore() {
            Shell(kModeChange);
            Shell("xrandr --delmode screen vp75 && xrandr --rmmode vp75");
        }
    } restore;
    EXPECT_EQ(NewsAfter("xrandr --output screen --mode vp75"), kWakePointer | kWakeMonitors);
    input_.EndMoment();
    EXPECT_EQ(input_.RefreshRateAt(10, 10), 75);
    EXPECT_EQ(input_.RefreshRateAt(5000, 5000), 75) << "off every output: the fastest";
}

TEST(X11InputWatcherDisplayTest, ADisplayThatGoesAwayStopsCovering) {
    test::PrivateServer server;
    X11KeyInput input(server.Display().c_str());
    X11InputWatcher watcher(input);
    ASSERT_TRUE(watcher.Available());
    EXPECT_GE(watcher.Fd(), 0);

    server.Kill();
    ASSERT_TRUE(Readable(watcher.Fd(), 2000)) << "a closed socket reads as ready";
    watcher.Drain();
    EXPECT_EQ(watcher.Covers(), kWakeNone);
    EXPECT_EQ(watcher.Fd(), -1);
}

}  // namespace
}  // namespace vp
