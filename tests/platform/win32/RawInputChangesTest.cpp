#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "platform/win32/RawInputChanges.h"

// Reports as a real keyboard and mouse give them.
// WORKAROUND(Wine): SendInput under Wine gives no scan codes, so the sides of the modifiers are
// tested here.
namespace vp {
namespace {

RAWINPUT Key(USHORT vk, USHORT makeCode, USHORT flags) {
    RAWINPUT input{};
    input.header.dwType = RIM_TYPEKEYBOARD;
    input.data.keyboard.VKey = vk;
    input.data.keyboard.MakeCode = makeCode;
    input.data.keyboard.Flags = flags;
    return input;
}

RAWINPUT Mouse(USHORT buttonFlags) {
    RAWINPUT input{};
    input.header.dwType = RIM_TYPEMOUSE;
    input.data.mouse.usButtonFlags = buttonFlags;
    input.data.mouse.lLastX = 3;
    return input;
}

std::vector<int> Codes(const std::bitset<256>& bits) {
    std::vector<int> codes;
    for (std::size_t i = 0; i < bits.size(); ++i)
        if (bits[i]) codes.push_back(static_cast<int>(i));
    return codes;
}

TEST(RawInputChanges, ReportsGiveTheCodesThatWentDownOrUp) {
    struct Case {
        const char* what;
        RAWINPUT report;
        std::vector<int> pressed;
        std::vector<int> released;
    };
    const Case cases[] = {
        {"left Shift", Key(VK_SHIFT, 0x2A, RI_KEY_MAKE), {VK_SHIFT, VK_LSHIFT}, {}},
        {"right Shift", Key(VK_SHIFT, 0x36, RI_KEY_BREAK), {}, {VK_SHIFT, VK_RSHIFT}},
        {"right Shift by its own code", Key(VK_RSHIFT, 0, RI_KEY_MAKE), {VK_SHIFT, VK_RSHIFT}, {}},
        // what the keyboard sends around an arrow key while Num Lock is on
        {"Shift marked E0", Key(VK_SHIFT, 0x2A, RI_KEY_MAKE | RI_KEY_E0), {}, {}},
        {"left Ctrl", Key(VK_CONTROL, 0x1D, RI_KEY_MAKE), {VK_CONTROL, VK_LCONTROL}, {}},
        {"right Ctrl", Key(VK_CONTROL, 0x1D, RI_KEY_E0), {VK_CONTROL, VK_RCONTROL}, {}},
        {"left Alt up", Key(VK_MENU, 0x38, RI_KEY_BREAK), {}, {VK_MENU, VK_LMENU}},
        {"right Alt up", Key(VK_MENU, 0x38, RI_KEY_BREAK | RI_KEY_E0), {}, {VK_MENU, VK_RMENU}},
        {"a letter", Key('A', 0x1E, RI_KEY_MAKE), {'A'}, {}},
        {"no key", Key(0xFF, 0x2A, RI_KEY_MAKE), {}, {}},
        {"left down, right up",
         Mouse(RI_MOUSE_LEFT_BUTTON_DOWN | RI_MOUSE_RIGHT_BUTTON_UP),
         {VK_LBUTTON},
         {VK_RBUTTON}},
        {"middle", Mouse(RI_MOUSE_MIDDLE_BUTTON_DOWN), {VK_MBUTTON}, {}},
        {"side buttons",
         Mouse(RI_MOUSE_BUTTON_4_DOWN | RI_MOUSE_BUTTON_5_UP),
         {VK_XBUTTON1},
         {VK_XBUTTON2}},
        {"motion", Mouse(0), {}, {}},
        {"wheel", Mouse(RI_MOUSE_WHEEL), {}, {}},
    };
    for (const Case& c : cases) {
        InputChanges changes;
        AddRawInput(c.report, changes);
        EXPECT_EQ(Codes(changes.pressed), c.pressed) << c.what;
        EXPECT_EQ(Codes(changes.released), c.released) << c.what;
    }
}

}  // namespace
}  // namespace vp
