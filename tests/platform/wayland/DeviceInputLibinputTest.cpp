// The seat's devices through libinput on this machine, which may have none the program can open:
// it starts, says what the user must do, and hears nothing rather than failing.
#include <glob.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include "platform/wayland/LibinputDevices.h"
#include "platform/wayland/WaylandInputWatcher.h"
#include "platform/wayland/WaylandKeyInput.h"

namespace vp::wayland {
namespace {

// Whether this machine has a device node the test's user may not read.
bool AnyNodeUnreadable() {
    glob_t nodes{};
    bool unreadable = false;
    if (::glob("/dev/input/event*", 0, nullptr, &nodes) == 0)
        for (std::size_t i = 0; i < nodes.gl_pathc; ++i)
            unreadable = unreadable || ::access(nodes.gl_pathv[i], R_OK) != 0;
    ::globfree(&nodes);
    return unreadable;
}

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
    const bool advised = problem.find(std::string("sudo usermod -aG input ") + user->pw_name +
                                      ",") != std::string::npos;
    // The advice to join the group only where it would help.
    EXPECT_EQ(advised, AnyNodeUnreadable()) << problem;
    if (!advised) {
        EXPECT_EQ(problem.rfind("found no keyboard or mouse: ", 0), 0u) << problem;
    }
    if (devices.Started()) {
        EXPECT_GE(devices.Fd(), 0);
    }
}

TEST(DeviceInputLibinput, SaysWhetherNoDeviceIsThereOrNoneMayBeRead) {
    EXPECT_EQ(InputDeviceProblem(true, true, "ann"), "");
    EXPECT_EQ(InputDeviceProblem(true, false, "ann"), "");
    EXPECT_EQ(InputDeviceProblem(false, true, "ann"), InputGroupAdvice("ann"));
    EXPECT_NE(InputGroupAdvice("ann").find("sudo usermod -aG input ann,"), std::string::npos);
    const std::string none = InputDeviceProblem(false, false, "root");
    EXPECT_EQ(none.find("usermod"), std::string::npos) << none;
    EXPECT_EQ(none.find("\"input\" group"), std::string::npos) << none;
    EXPECT_NE(none.find("found no keyboard or mouse"), std::string::npos) << none;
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
