#include "FakeKeyInput.h"

#include <algorithm>

namespace vp::test {

FakeKeyInput::FakeKeyInput() {
    names = {{8, "Backspace"}, {9, "Tab"},           {13, "Enter"},     {16, "Shift"},
             {17, "Ctrl"},     {18, "Alt"},          {20, "Caps Lock"}, {27, "Esc"},
             {32, "Space"},    {145, "Scroll Lock"}, {160, "Shift"},    {161, "Right Shift"},
             {162, "Ctrl"},    {163, "Ctrl"},        {164, "Alt"},      {165, "Alt"},
             {187, "="},       {189, "-"},           {110, "Num Del"}};
    for (int c = '0'; c <= '9'; ++c) names[c] = std::string(1, static_cast<char>(c));
    for (int c = 'A'; c <= 'Z'; ++c) names[c] = std::string(1, static_cast<char>(c));
    for (int i = 0; i <= 9; ++i) names[96 + i] = "Num " + std::to_string(i);
    for (int i = 1; i <= 24; ++i) names[111 + i] = "F" + std::to_string(i);
}

bool FakeKeyInput::AsyncKeyDown(int code) {
    ++asyncQueries;
    ++reads;
    return held.count(code) != 0;
}

bool FakeKeyInput::KeyboardState(std::array<std::uint8_t, 256>& state) {
    ++reads;
    if (!stateReadable) return false;
    state.fill(0);
    for (int code : held)
        if (code >= 0 && code <= 255) state[static_cast<std::size_t>(code)] = 0x80;
    return true;
}

std::string FakeKeyInput::SystemKeyName(int code) {
    auto it = names.find(code);
    return it == names.end() ? std::string() : it->second;
}

bool FakeKeyInput::CursorPos(int& x, int& y) {
    ++reads;
    if (!cursorReadable) return false;
    x = cursorX;
    y = cursorY;
    return true;
}

bool FakeKeyInput::MonitorAt(int x, int y, ScreenRect& monitor) {
    for (const ScreenRect& m : monitors)
        if (m.Contains(x, y)) {
            monitor = m;
            return true;
        }
    // Off every monitor: the nearest, as the platforms answer.
    long long best = -1;
    for (const ScreenRect& m : monitors) {
        const long long dx = std::max({m.left - x, x - (m.Right() - 1), 0});
        const long long dy = std::max({m.top - y, y - (m.Bottom() - 1), 0});
        if (best < 0 || dx * dx + dy * dy < best) {
            best = dx * dx + dy * dy;
            monitor = m;
        }
    }
    return best >= 0;
}

}  // namespace vp::test
