#pragma once

#include <array>
#include <string>

#include "KeyInput.h"

namespace vp {

// The four key services over the platform's input. Nothing is cached: every call asks again.
class KeyServices {
public:
    static constexpr int kNoKey = -1;
    static constexpr int kWheelUp = 134;    // VK_F23 doubles as the wheel pseudo-keys
    static constexpr int kWheelDown = 135;  // VK_F24

    explicit KeyServices(IKeyInput& input) : input_(input) {}

    bool KeyIsDown(int code);
    int FirstPressedKey(int minCode);
    std::string KeyNameOfCode(int code);
    // The code of a key by name, ignoring ASCII case. The names the program looks up ("Ctrl",
    // "Enter", "Scroll Lock", ...) are fixed English ones on every system; any other name is the
    // lowest code the system (or the fixed table) names so.
    int KeyCodeOfName(const std::string& name);

    // Nothing in the program records wheel movement; kept for the services' contract.
    int PendingWheel = 0;

    // The fixed name of a code, or null when the system names it.
    static const char* FixedName(int code);
    static bool SameNameIgnoringAsciiCase(const std::string& a, const std::string& b);

private:
    IKeyInput& input_;
};

}  // namespace vp
