#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "platform/wayland/DeviceInputState.h"

namespace vp::wayland::test {

// One key or button event of a recording, with the device that sent it.
struct RecordedEvent {
    std::string device;  // "event4"
    DeviceEvent event;
};

// The key and button events of a stream as `libinput debug-events --show-keycodes` prints it:
//  event4   POINTER_BUTTON   +1.234s	BTN_LEFT (272) pressed, seat count: 1
//  event3   KEYBOARD_KEY     +2.000s	KEY_LEFTCTRL (29) pressed
// Other lines (devices added, motion, hidden key codes) are skipped.
std::vector<RecordedEvent> ParseDebugEvents(std::string_view text);
// The same from a file of tests/platform/wayland/recordings.
std::vector<RecordedEvent> LoadRecording(const std::string& name);

// Devices that replay a recording: events are handed on once the test lets them through, as a
// device's events wait on libinput's descriptor until the program reads them.
class RecordedDevices final : public IDeviceEventSource {
public:
    explicit RecordedDevices(std::vector<RecordedEvent> events = {});

    // Lets every event up to this time (since the recording's start) through; returns how many.
    int Release(std::uint64_t untilUsec);
    // The time of the next event not yet let through; false when none is left.
    bool NextTime(std::uint64_t& usec) const;

    int Fd() const override { return -1; }
    void Dispatch(const std::function<void(const DeviceEvent&)>& hear) override;
    std::string Problem() const override { return {}; }
    // Events let through while suspended are lost, as closed devices hand on nothing.
    void Suspend(bool s) override { suspended = s; }
    bool suspended = false;

private:
    std::deque<RecordedEvent> waiting_;
    std::vector<DeviceEvent> released_;
};

}  // namespace vp::wayland::test
