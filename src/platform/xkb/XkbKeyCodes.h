#pragma once

#include <xkbcommon/xkbcommon.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Windows virtual-key codes and English key names for XKB keysyms and key positions.
namespace vp::xkb {

struct SidedVk {
    std::uint8_t vk = 0;
    std::uint8_t sidedVk = 0;  // the left/right code Windows also reports (162 for Control_L)
};

// Keys that type no character (modifiers, function, editing and media keys); {} for others.
SidedVk SpecialVk(xkb_keysym_t primary);

// The keypad digit or decimal code of a key, looked for on every level so that it does not
// depend on NumLock; 0 for other keys.
std::uint8_t KeypadVk(const std::vector<xkb_keysym_t>& levels);
bool IsKeypad(xkb_keysym_t sym);

// 'A'..'Z' for a Latin letter of either case, else 0.
std::uint8_t LetterVk(xkb_keysym_t sym);

// Codes of the US layout's punctuation keys, by the character they type unshifted; Windows
// gives + , - . these codes on every layout. 0 for other characters.
std::uint8_t PunctuationVk(char32_t c);

// Codes by key position (XKB key name) on a US keyboard; 0 outside the character block.
std::uint8_t PositionVk(std::string_view keyName);
bool IsCharacterBlock(std::string_view keyName);

// Spare codes for character keys whose position code another key already took.
inline constexpr std::uint8_t kOemPool[] = {186, 187, 188, 189, 190, 191, 192,
                                            219, 220, 221, 222, 223, 226};

// The names the Windows English key-name service gives keys that type no character; "" for
// others. Codes the core names itself get the names Windows gives the extended keys.
const char* EnglishName(int vk);

// The character a keysym types (the spacing accent for a dead key); 0 for none.
char32_t CharOf(xkb_keysym_t sym);
// The upper-case character a keysym types, as Windows-1252 text; "" outside the code page.
std::string CharacterName(xkb_keysym_t sym);

// The single Windows-1252 byte for a Unicode character, "" when the code page lacks it.
std::string Windows1252(char32_t c);

}  // namespace vp::xkb
