#include "platform/xkb/XkbKeyCodes.h"

namespace vp::xkb {

namespace {

struct SpecialKey {
    xkb_keysym_t sym;
    std::uint8_t vk;
    std::uint8_t sidedVk;  // the left/right code Windows also reports, 0 if none
};

constexpr SpecialKey kSpecialKeys[] = {
    {XKB_KEY_BackSpace, 8, 0},
    {XKB_KEY_Tab, 9, 0},
    {XKB_KEY_ISO_Left_Tab, 9, 0},
    {XKB_KEY_Return, 13, 0},
    {XKB_KEY_KP_Enter, 13, 0},
    {XKB_KEY_Shift_L, 16, 160},
    {XKB_KEY_Shift_R, 16, 161},
    {XKB_KEY_Control_L, 17, 162},
    {XKB_KEY_Control_R, 17, 163},
    {XKB_KEY_Alt_L, 18, 164},
    {XKB_KEY_Alt_R, 18, 165},
    {XKB_KEY_Meta_L, 18, 164},
    {XKB_KEY_Meta_R, 18, 165},
    // AltGr of most non-US layouts; Windows reports that key as the right Alt.
    {XKB_KEY_ISO_Level3_Shift, 18, 165},
    {XKB_KEY_Pause, 19, 0},
    {XKB_KEY_Caps_Lock, 20, 0},
    {XKB_KEY_Escape, 27, 0},
    {XKB_KEY_space, 32, 0},
    {XKB_KEY_Prior, 33, 0},
    {XKB_KEY_Next, 34, 0},
    {XKB_KEY_End, 35, 0},
    {XKB_KEY_Home, 36, 0},
    {XKB_KEY_Left, 37, 0},
    {XKB_KEY_Up, 38, 0},
    {XKB_KEY_Right, 39, 0},
    {XKB_KEY_Down, 40, 0},
    {XKB_KEY_Select, 41, 0},
    {XKB_KEY_Execute, 43, 0},
    {XKB_KEY_Print, 44, 0},
    {XKB_KEY_Insert, 45, 0},
    {XKB_KEY_Delete, 46, 0},
    {XKB_KEY_Help, 47, 0},
    {XKB_KEY_Super_L, 91, 0},
    {XKB_KEY_Super_R, 92, 0},
    {XKB_KEY_Menu, 93, 0},
    {XKB_KEY_XF86Sleep, 95, 0},
    {XKB_KEY_KP_Multiply, 106, 0},
    {XKB_KEY_KP_Add, 107, 0},
    {XKB_KEY_KP_Separator, 108, 0},
    {XKB_KEY_KP_Subtract, 109, 0},
    {XKB_KEY_KP_Divide, 111, 0},
    {XKB_KEY_Num_Lock, 144, 0},
    {XKB_KEY_Scroll_Lock, 145, 0},
    {XKB_KEY_XF86Back, 166, 0},
    {XKB_KEY_XF86Forward, 167, 0},
    {XKB_KEY_XF86Reload, 168, 0},
    {XKB_KEY_XF86Stop, 169, 0},
    {XKB_KEY_XF86Search, 170, 0},
    {XKB_KEY_XF86Favorites, 171, 0},
    {XKB_KEY_XF86HomePage, 172, 0},
    {XKB_KEY_XF86AudioMute, 173, 0},
    {XKB_KEY_XF86AudioLowerVolume, 174, 0},
    {XKB_KEY_XF86AudioRaiseVolume, 175, 0},
    {XKB_KEY_XF86AudioNext, 176, 0},
    {XKB_KEY_XF86AudioPrev, 177, 0},
    {XKB_KEY_XF86AudioStop, 178, 0},
    {XKB_KEY_XF86AudioPlay, 179, 0},
    {XKB_KEY_XF86Mail, 180, 0},
    {XKB_KEY_XF86AudioMedia, 181, 0},
    {XKB_KEY_XF86MyComputer, 182, 0},
    {XKB_KEY_XF86Calculator, 183, 0},
};

}  // namespace

SidedVk SpecialVk(xkb_keysym_t primary) {
    if (primary >= XKB_KEY_F1 && primary <= XKB_KEY_F24)
        return {static_cast<std::uint8_t>(112 + (primary - XKB_KEY_F1)), 0};
    for (const SpecialKey& key : kSpecialKeys)
        if (key.sym == primary) return {key.vk, key.sidedVk};
    return {};
}

const char* EnglishName(int vk) {
    static constexpr const char* kFunctionKeys[] = {
        "F1",  "F2",  "F3",  "F4",  "F5",  "F6",  "F7",  "F8",  "F9",  "F10", "F11", "F12",
        "F13", "F14", "F15", "F16", "F17", "F18", "F19", "F20", "F21", "F22", "F23", "F24"};
    static constexpr const char* kKeypadDigits[] = {"Num 0", "Num 1", "Num 2", "Num 3", "Num 4",
                                                    "Num 5", "Num 6", "Num 7", "Num 8", "Num 9"};
    if (vk >= 112 && vk <= 135) return kFunctionKeys[vk - 112];
    if (vk >= 96 && vk <= 105) return kKeypadDigits[vk - 96];
    switch (vk) {
        case 8:
            return "Backspace";
        case 9:
            return "Tab";
        case 13:
            return "Enter";
        case 16:
        case 160:
            return "Shift";
        case 161:
            return "Right Shift";
        case 17:
        case 162:
        case 163:
            return "Ctrl";
        case 18:
        case 164:
        case 165:
            return "Alt";
        case 19:
            return "Pause";
        case 20:
            return "Caps Lock";
        case 27:
            return "Esc";
        case 32:
            return "Space";
        case 33:
            return "Page Up";
        case 34:
            return "Page Down";
        case 35:
            return "End";
        case 36:
            return "Home";
        case 37:
            return "Left";
        case 38:
            return "Up";
        case 39:
            return "Right";
        case 40:
            return "Down";
        case 44:
            return "Prnt Scrn";
        case 45:
            return "Insert";
        case 46:
            return "Delete";
        case 91:
            return "Left Windows";
        case 92:
            return "Right Windows";
        case 93:
            return "Application";
        case 106:
            return "Num *";
        case 107:
            return "Num +";
        case 109:
            return "Num -";
        case 110:
            return "Num Del";
        case 111:
            return "Num /";
        case 144:
            return "Num Lock";
        case 145:
            return "Scroll Lock";
        default:
            return "";
    }
}

std::uint8_t PunctuationVk(char32_t c) {
    switch (c) {
        case ';':
            return 186;
        case '=':
        case '+':
            return 187;
        case ',':
            return 188;
        case '-':
            return 189;
        case '.':
            return 190;
        case '/':
            return 191;
        case '`':
            return 192;
        case '[':
            return 219;
        case '\\':
            return 220;
        case ']':
            return 221;
        case '\'':
            return 222;
        default:
            return 0;
    }
}

std::uint8_t PositionVk(std::string_view name) {
    static constexpr std::string_view kRowD = "QWERTYUIOP";
    static constexpr std::string_view kRowC = "ASDFGHJKL";
    static constexpr std::string_view kRowB = "ZXCVBNM";
    if (name == "TLDE") return 192;
    if (name == "BKSL") return 220;
    if (name == "LSGT") return 226;
    if (name.size() != 4 || name[0] != 'A' || name[2] < '0' || name[2] > '9' || name[3] < '0' ||
        name[3] > '9')
        return 0;
    const int col = (name[2] - '0') * 10 + (name[3] - '0');
    switch (name[1]) {
        case 'E':
            if (col >= 1 && col <= 9) return static_cast<std::uint8_t>('0' + col);
            if (col == 10) return '0';
            if (col == 11) return 189;
            if (col == 12) return 187;
            return 0;
        case 'D':
            if (col >= 1 && col <= 10) return static_cast<std::uint8_t>(kRowD[col - 1]);
            if (col == 11) return 219;
            if (col == 12) return 221;
            return 0;
        case 'C':
            if (col >= 1 && col <= 9) return static_cast<std::uint8_t>(kRowC[col - 1]);
            if (col == 10) return 186;
            if (col == 11) return 222;
            if (col == 12) return 220;
            return 0;
        case 'B':
            if (col >= 1 && col <= 7) return static_cast<std::uint8_t>(kRowB[col - 1]);
            if (col == 8) return 188;
            if (col == 9) return 190;
            if (col == 10) return 191;
            return 0;
        default:
            return 0;
    }
}

bool IsCharacterBlock(std::string_view name) {
    return name == "TLDE" || name == "BKSL" || name == "LSGT" ||
           (name.size() == 4 && name[0] == 'A' &&
            (name[1] == 'E' || name[1] == 'D' || name[1] == 'C' || name[1] == 'B'));
}

namespace {

// xkbcommon gives dead keys no character; Windows names them by their spacing accent.
char32_t DeadKeyChar(xkb_keysym_t sym) {
    switch (sym) {
        case XKB_KEY_dead_grave:
            return U'`';
        case XKB_KEY_dead_acute:
            return U'\u00B4';
        case XKB_KEY_dead_circumflex:
            return U'^';
        case XKB_KEY_dead_tilde:
            return U'~';
        case XKB_KEY_dead_macron:
            return U'\u00AF';
        case XKB_KEY_dead_diaeresis:
            return U'\u00A8';
        case XKB_KEY_dead_abovering:
            return U'\u00B0';
        case XKB_KEY_dead_cedilla:
            return U'\u00B8';
        default:
            return 0;
    }
}

}  // namespace

char32_t CharOf(xkb_keysym_t sym) {
    if (const char32_t dead = DeadKeyChar(sym)) return dead;
    const char32_t c = xkb_keysym_to_utf32(sym);
    return (c < 0x20 || c == 0x7F) ? 0 : c;
}

std::string CharacterName(xkb_keysym_t sym) {
    std::string upper = Windows1252(CharOf(xkb_keysym_to_upper(sym)));
    // No single upper-case form in the code page (ß): the character itself.
    return upper.empty() ? Windows1252(CharOf(sym)) : upper;
}

bool IsKeypad(xkb_keysym_t sym) {
    return sym >= XKB_KEY_KP_Space && sym <= XKB_KEY_KP_Equal;
}

std::uint8_t KeypadVk(const std::vector<xkb_keysym_t>& levels) {
    for (xkb_keysym_t sym : levels) {
        if (sym >= XKB_KEY_KP_0 && sym <= XKB_KEY_KP_9)
            return static_cast<std::uint8_t>(96 + (sym - XKB_KEY_KP_0));
        if (sym == XKB_KEY_KP_Decimal || sym == XKB_KEY_KP_Delete) return 110;
    }
    return 0;
}

std::uint8_t LetterVk(xkb_keysym_t sym) {
    const xkb_keysym_t lower = xkb_keysym_to_lower(sym);
    if (lower >= XKB_KEY_a && lower <= XKB_KEY_z)
        return static_cast<std::uint8_t>('A' + (lower - XKB_KEY_a));
    return 0;
}

std::string Windows1252(char32_t c) {
    if (c == 0) return {};
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return std::string(1, static_cast<char>(c));
    struct Extra {
        char32_t unicode;
        unsigned char byte;
    };
    static constexpr Extra kExtras[] = {
        {0x20AC, 0x80}, {0x201A, 0x82}, {0x0192, 0x83}, {0x201E, 0x84}, {0x2026, 0x85},
        {0x2020, 0x86}, {0x2021, 0x87}, {0x02C6, 0x88}, {0x2030, 0x89}, {0x0160, 0x8A},
        {0x2039, 0x8B}, {0x0152, 0x8C}, {0x017D, 0x8E}, {0x2018, 0x91}, {0x2019, 0x92},
        {0x201C, 0x93}, {0x201D, 0x94}, {0x2022, 0x95}, {0x2013, 0x96}, {0x2014, 0x97},
        {0x02DC, 0x98}, {0x2122, 0x99}, {0x0161, 0x9A}, {0x203A, 0x9B}, {0x0153, 0x9C},
        {0x017E, 0x9E}, {0x0178, 0x9F},
    };
    for (const Extra& e : kExtras)
        if (e.unicode == c) return std::string(1, static_cast<char>(e.byte));
    return {};
}

}  // namespace vp::xkb
