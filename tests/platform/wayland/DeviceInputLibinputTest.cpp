// The seat's devices through libinput on this machine, which may have none the program can open:
// it starts, says what the user must do, and hears nothing rather than failing.
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include "platform/wayland/LibinputDevices.h"
#include "platform/wayland/WaylandInputWatcher.h"
#include "platform/wayland/WaylandKeyInput.h"

namespace vp::wayland {
namespace {

TEST(DeviceInputLibinput, StartsOnThisMachineAndSaysWhenNoDeviceCanBeRead) {
    LibinputDevices devices;
    devices.Dispatch([](const DeviceEvent&) {});
    const passwd* user = ::getpwuid(::getuid());
    ASSERT_NE(user, nullptr);
    if (devices.ReadableDevices() > 0) {
        EXPECT_EQ(devices.Problem(), "");
        GTEST_SKIP() << "this machine's input devices can be read";
    }
    const std::string problem = devices.Problem();
    EXPECT_NE(problem.find("\"input\" group"), std::string::npos) << problem;
    EXPECT_NE(problem.find(std::string("sudo usermod -aG input ") + user->pw_name + ","),
              std::string::npos)
        << problem;
    if (devices.Started()) {
        EXPECT_GE(devices.Fd(), 0);
    }
}

// The session's key input as the program builds it: no device, no pointer, and a wake source
// that lets the ticks rest.
TEST(DeviceInputLibinput, TheSessionsKeyInputRunsWithoutDevices) {
    const std::unique_ptr<WaylandKeyInput> input = WaylandKeyInput::ForSession();
    WaylandInputWatcher watcher(*input);
    watcher.Drain();
    if (!input->DeviceProblem().empty()) {
        for (int vk = 0; vk < 256; ++vk) EXPECT_FALSE(input->AsyncKeyDown(vk)) << vk;
        EXPECT_EQ(watcher.Drain(), unsigned{kWakeNone});
    }
    int x = 0;
    int y = 0;
    EXPECT_FALSE(input->CursorPos(x, y));
    EXPECT_EQ(input->SystemKeyName(17), "Ctrl");
    EXPECT_NE(watcher.Covers() & kWakePress, 0u);
}

}  // namespace
}  // namespace vp::wayland
