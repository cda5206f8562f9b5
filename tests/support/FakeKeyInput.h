#pragma once

#include <map>
#include <set>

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
    int asyncQueries = 0;
    int moments = 0;

    void Hold(std::initializer_list<int> codes) { held.insert(codes); }
    void ReleaseAll() { held.clear(); }

    bool AsyncKeyDown(int code) override;
    bool KeyboardState(std::array<std::uint8_t, 256>& state) override;
    std::string SystemKeyName(int code) override;
    bool CursorPos(int& x, int& y) override;
    void EndMoment() override { ++moments; }
};

}  // namespace vp::test
