#pragma once

#include <map>
#include <set>
#include <utility>
#include <vector>

#include "core/KeyInput.h"

namespace vp::test {

// Keys held by the test, with the names a US keyboard has on Windows.
class FakeKeyInput : public IKeyInput {
public:
    FakeKeyInput();

    std::set<int> held;
    std::map<int, std::string> names;
    int cursorX = 0;
    int cursorY = 0;
    bool cursorReadable = true;
    bool stateReadable = true;
    // What MonitorAt finds: the first that shows the point, else the nearest; none tells nothing.
    std::vector<ScreenRect> monitors;
    // Frames a second of every monitor; 0: unknown.
    int refreshRate = 0;
    int asyncQueries = 0;
    int moments = 0;
    // Every question about keys, buttons or the pointer.
    int reads = 0;
    bool suspended = false;

    void Hold(std::initializer_list<int> codes) { held.insert(codes); }
    void ReleaseAll() { held.clear(); }

    // Input as a platform that hears events reports it: the state changes and the change is
    // heard. Tap() goes down and up again before anyone samples.
    void Down(int code) {
        held.insert(code);
        heard.pressed.set(static_cast<std::size_t>(code));
    }
    void Up(int code) {
        held.erase(code);
        heard.released.set(static_cast<std::size_t>(code));
    }
    void Tap(int code) {
        Down(code);
        Up(code);
    }
    InputChanges heard;
    InputChanges TakeInputChanges() override { return std::exchange(heard, {}); }

    bool AsyncKeyDown(int code) override;
    bool KeyboardState(std::array<std::uint8_t, 256>& state) override;
    std::string SystemKeyName(int code) override;
    bool CursorPos(int& x, int& y) override;
    bool MonitorAt(int x, int y, ScreenRect& monitor) override;
    int RefreshRateAt(int, int) override { return refreshRate; }
    void EndMoment() override { ++moments; }
    void Suspend(bool s) override {
        suspended = s;
        heard = {};
    }
};

}  // namespace vp::test
