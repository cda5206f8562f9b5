// Held state from recorded device streams, through the key input the program uses on Wayland.
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "DeviceInputRecording.h"
#include "platform/wayland/SessionKeyboard.h"
#include "platform/wayland/WaylandInputWatcher.h"
#include "platform/wayland/WaylandKeyInput.h"

namespace vp::wayland::test {
namespace {

xkb::KeyTable LayoutTable(const char* layout) {
    const std::optional<xkb::KeyTable> table = KeyTableFor({"evdev", "pc105", layout, "", ""});
    if (!table) ADD_FAILURE() << "cannot compile layout " << layout;
    return table.value_or(xkb::KeyTable{});
}

// The key input on a recording, stepped one event at a time.
struct Replay {
    explicit Replay(const std::string& recording, const char* layout = "us")
        : events(LoadRecording(recording)) {
        auto owned = std::make_unique<RecordedDevices>(events);
        devices = owned.get();
        input = std::make_unique<WaylandKeyInput>(std::move(owned), LayoutTable(layout));
    }
    // The codes held once the events up to this time are read.
    std::set<int> HeldAt(std::uint64_t usec) {
        devices->Release(usec);
        input->EndMoment();
        std::array<std::uint8_t, 256> state{};
        EXPECT_TRUE(input->KeyboardState(state));
        std::set<int> held;
        for (int vk = 0; vk < 256; ++vk) {
            if (state[static_cast<std::size_t>(vk)] & 0x80) held.insert(vk);
            EXPECT_EQ(input->AsyncKeyDown(vk), (state[static_cast<std::size_t>(vk)] & 0x80) != 0);
        }
        return held;
    }
    std::vector<RecordedEvent> events;
    RecordedDevices* devices = nullptr;
    std::unique_ptr<WaylandKeyInput> input;
};

constexpr int VK_LBUTTON = 1, VK_RBUTTON = 2, VK_MBUTTON = 4, VK_XBUTTON1 = 5, VK_XBUTTON2 = 6,
              VK_SHIFT = 16, VK_CONTROL = 17, VK_MENU = 18, VK_LSHIFT = 160, VK_RSHIFT = 161,
              VK_LCONTROL = 162, VK_RCONTROL = 163, VK_LMENU = 164, VK_RMENU = 165;

TEST(DeviceInputRecording, ReadsKeysAndButtonsAndSkipsEverythingElse) {
    const std::vector<RecordedEvent> buttons = LoadRecording("buttons.txt");
    ASSERT_EQ(buttons.size(), 10u);  // the device line and the motion are no presses
    EXPECT_EQ(buttons[0].device, "event4");
    EXPECT_EQ(buttons[0].event.kind, DeviceEvent::Kind::kButton);
    EXPECT_EQ(buttons[0].event.code, 272u);
    EXPECT_TRUE(buttons[0].event.pressed);
    EXPECT_EQ(buttons[0].event.timeUsec, 1000000u);
    EXPECT_FALSE(buttons[1].event.pressed);
    EXPECT_EQ(buttons[1].event.timeUsec, 1120000u);
    // Key codes hidden by the tool (*** (-1)) are left out.
    const std::vector<RecordedEvent> keys = LoadRecording("ctrl-y.txt");
    ASSERT_EQ(keys.size(), 4u);
    EXPECT_EQ(keys[1].event.kind, DeviceEvent::Kind::kKey);
    EXPECT_EQ(keys[1].event.code, 21u);
}

// Every press holds its codes until its release, and is heard as a press and a release.
TEST(DeviceInputState, EachButtonAndModifierHoldsItsWindowsCodesWhileDown) {
    struct Case {
        const char* recording;
        std::vector<std::set<int>> held;  // per press, in the recording's order
    };
    const Case cases[] = {
        {"buttons.txt", {{VK_LBUTTON}, {VK_MBUTTON}, {VK_RBUTTON}, {VK_XBUTTON1}, {VK_XBUTTON2}}},
        {"modifiers.txt",
         {{VK_CONTROL, VK_LCONTROL},
          {VK_CONTROL, VK_RCONTROL},
          {VK_SHIFT, VK_LSHIFT},
          {VK_SHIFT, VK_RSHIFT},
          {VK_MENU, VK_LMENU},
          {VK_MENU, VK_RMENU}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.recording);
        Replay replay(c.recording);
        std::size_t press = 0;
        for (const RecordedEvent& e : replay.events) {
            const std::set<int> held = replay.HeldAt(e.event.timeUsec);
            const InputChanges heard = replay.input->TakeInputChanges();
            if (!e.event.pressed) {
                EXPECT_TRUE(held.empty());
                for (int vk : c.held[press - 1]) EXPECT_TRUE(heard.released[vk]) << vk;
                continue;
            }
            ASSERT_LT(press, c.held.size());
            EXPECT_EQ(held, c.held[press]) << "press " << press;
            for (int vk : c.held[press]) EXPECT_TRUE(heard.pressed[vk]) << vk;
            EXPECT_EQ(heard.pressed.count(), c.held[press].size());
            ++press;
        }
        EXPECT_EQ(press, c.held.size());
    }
}

// A touchpad's tap goes down and up in one read: nothing is held after it, but the press is heard.
TEST(DeviceInputState, ATapIsHeardThoughNothingIsHeldAfterIt) {
    Replay replay("tap.txt");
    EXPECT_TRUE(replay.HeldAt(1000000).empty());
    const InputChanges heard = replay.input->TakeInputChanges();
    EXPECT_TRUE(heard.pressed[VK_LBUTTON]);
    EXPECT_TRUE(heard.released[VK_LBUTTON]);
    EXPECT_FALSE(replay.input->TakeInputChanges().Any());
}

// Two keyboards hold Shift, then a touchpad and a mouse the left button: each stays held until
// the last device lets go, and is heard going up only then.
TEST(DeviceInputState, AKeyHeldOnTwoDevicesIsReleasedWhenBothLetGo) {
    Replay replay("two-devices.txt");
    struct Step {
        std::uint64_t usec;
        std::set<int> held;
        bool releaseHeard;
    };
    const Step steps[] = {
        {1000000, {VK_SHIFT, VK_LSHIFT}, false}, {1100000, {VK_SHIFT, VK_LSHIFT}, false},
        {1200000, {VK_SHIFT, VK_LSHIFT}, false}, {1300000, {}, true},
        {2000000, {VK_LBUTTON}, false},          {2100000, {VK_LBUTTON}, false},
        {2200000, {VK_LBUTTON}, false},          {2300000, {}, true}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.usec);
        EXPECT_EQ(replay.HeldAt(step.usec), step.held);
        EXPECT_EQ(replay.input->TakeInputChanges().released.any(), step.releaseHeard);
    }
}

// The key table is the session's layout: the key right of T is Y on a US keyboard, Z on a
// German one, and AltGr is the right Alt as Windows reports it.
TEST(DeviceInputState, KeysTakeTheirCodesAndNamesFromTheLayout) {
    for (const auto& [layout, letter] : {std::pair{"us", 'Y'}, std::pair{"de", 'Z'}}) {
        SCOPED_TRACE(layout);
        Replay replay("ctrl-y.txt", layout);
        EXPECT_EQ(replay.HeldAt(1100000), (std::set<int>{VK_CONTROL, VK_LCONTROL, letter}));
        EXPECT_EQ(replay.input->SystemKeyName(letter), std::string(1, letter));
        EXPECT_TRUE(replay.HeldAt(2100000).empty());
        Replay altGr("modifiers.txt", layout);
        EXPECT_EQ(altGr.HeldAt(6000000), (std::set<int>{VK_MENU, VK_RMENU}));
    }
    // The key right of L types ö there, and is named by it in Windows-1252.
    Replay german("ctrl-y.txt", "de");
    const int oe = german.input->State().Table().vkOfKeycode[39 + 8][0];
    EXPECT_EQ(german.input->SystemKeyName(oe), "\xD6");
}

// Buttons, Ctrl, Shift and Alt are news of a press; other keys only of keys. News read while
// the state was asked for is handed over by TakeQueued.
TEST(DeviceInputState, TheWatcherTellsPressesFromOtherKeys) {
    Replay replay("ctrl-y.txt");
    WaylandInputWatcher watcher(*replay.input);
    EXPECT_EQ(watcher.Covers(),
              unsigned{kWakeKeys | kWakePress | kWakePointer | kWakeMonitors | kWakeLayout});
    EXPECT_EQ(watcher.Drain(), unsigned{kWakeNone});
    replay.devices->Release(1000000);
    EXPECT_EQ(watcher.Drain(), unsigned{kWakeKeys | kWakePress});
    replay.devices->Release(1100000);
    EXPECT_EQ(watcher.Drain(), unsigned{kWakeKeys});
    replay.devices->Release(2100000);
    replay.input->EndMoment();
    EXPECT_FALSE(replay.input->AsyncKeyDown(VK_CONTROL));
    EXPECT_EQ(watcher.TakeQueued(), unsigned{kWakeKeys | kWakePress});
    EXPECT_EQ(watcher.Drain(), unsigned{kWakeNone});

    Replay click("tap.txt");
    WaylandInputWatcher clickWatcher(*click.input);
    click.devices->Release(1000000);
    EXPECT_EQ(clickWatcher.Drain(), unsigned{kWakeKeys | kWakePress});
}

TEST(DeviceInputState, APointerPositionIsNeverClaimed) {
    Replay replay("tap.txt");
    int x = 0;
    int y = 0;
    EXPECT_FALSE(replay.input->CursorPos(x, y));
    ScreenRect monitor{};
    EXPECT_FALSE(replay.input->MonitorAt(0, 0, monitor));
}

}  // namespace
}  // namespace vp::wayland::test
