#include "KeyServices.h"

#include <cstdint>

namespace vp {

namespace {

struct FixedKeyName {
    int code;
    const char* name;
};

constexpr FixedKeyName kFixedNames[] = {
    {1, "Left Mouse Button"},
    {2, "Right Mouse Button"},
    {4, "Middle Mouse Button"},
    {19, "Pause"},
    {33, "Page up"},
    {34, "Page down"},
    {35, "End"},
    {36, "Home"},
    {37, "Left"},
    {38, "Up"},
    {39, "Right"},
    {40, "Down"},
    {44, "Print Screen"},
    {45, "Insert"},
    {46, "Delete"},
    {91, "Left Win"},
    {92, "Right Win"},
    {93, "Application Key"},
    {111, "Num /"},
    {134, "Mouse Wheel Up"},
    {135, "Mouse Wheel Down"},
    {144, "Num Lock"},
    {186, ";"},
    {188, "<"},
    {190, ">"},
    {191, "/"},
    {192, "~"},
    {219, "["},
    {220, "\\"},
    {221, "]"},
    {222, "'"},
};

// The names the program itself looks up, with the keys they stand for on an English keyboard.
// They resolve here on every system, whatever the system calls those keys: a German Windows names
// Ctrl "Strg". Names outside this table and the fixed one are the system's.
// WORKAROUND(Wine): Wine names Ctrl after the X keysym ("Control").
// WORKAROUND(Windows): Windows names VK_CANCEL "Scroll Lock" as well as the Scroll Lock key.
constexpr FixedKeyName kEnglishNames[] = {
    {8, "Backspace"}, {9, "Tab"},    {13, "Enter"},        {16, "Shift"}, {17, "Ctrl"}, {18, "Alt"},
    {27, "Esc"},      {32, "Space"}, {145, "Scroll Lock"}, {112, "F1"},   {113, "F2"},  {114, "F3"},
    {115, "F4"},      {116, "F5"},   {117, "F6"},          {118, "F7"},   {119, "F8"},  {120, "F9"},
    {121, "F10"},     {122, "F11"},  {123, "F12"},
};

char AsciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

const char* KeyServices::FixedName(int code) {
    for (const auto& entry : kFixedNames)
        if (entry.code == code) return entry.name;
    return nullptr;
}

bool KeyServices::SameNameIgnoringAsciiCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
    return true;
}

bool KeyServices::KeyIsDown(int code) {
    if (code == kWheelUp || code == kWheelDown) {
        const bool held = code == kWheelUp ? PendingWheel > 0 : PendingWheel < 0;
        if (held) PendingWheel = 0;
        return held;
    }
    if (code < 0 || code > 255) return false;
    return input_.AsyncKeyDown(code);
}

int KeyServices::FirstPressedKey(int minCode) {
    std::array<std::uint8_t, 256> state{};
    if (input_.KeyboardState(state)) {
        for (int c = minCode; c <= 255; ++c)
            if (state[static_cast<std::size_t>(c)] & 0x80) return c;
    }
    if (PendingWheel > 0) {
        PendingWheel = 0;
        return kWheelUp;
    }
    if (PendingWheel < 0) {
        PendingWheel = 0;
        return kWheelDown;
    }
    return kNoKey;
}

std::string KeyServices::KeyNameOfCode(int code) {
    if (const char* fixed = FixedName(code)) return fixed;
    return input_.SystemKeyName(code);
}

int KeyServices::KeyCodeOfName(const std::string& name) {
    for (const auto& entry : kEnglishNames)
        if (SameNameIgnoringAsciiCase(entry.name, name)) return entry.code;
    for (int code = 0; code <= 255; ++code)
        if (SameNameIgnoringAsciiCase(KeyNameOfCode(code), name)) return code;
    return kNoKey;
}

}  // namespace vp
