// Key tables of layouts the test server is not switched to, compiled by xkbcommon alone.
#include <gtest/gtest.h>
#include <xkbcommon/xkbcommon.h>

#include <map>
#include <string>

#include "core/KeyServices.h"
#include "platform/xkb/XkbKeyCodes.h"
#include "platform/xkb/XkbKeyTable.h"

namespace vp::xkb {
namespace {

// evdev keycodes of some keys, by their US meaning.
constexpr int kKeyY = 29, kKeyZ = 52, kKeyA = 38, kKeyQ = 24, kKey1 = 10, kKeyMinus = 20,
              kKeyEquals = 21, kKeySemicolon = 47, kKeyLessGreater = 94, kKeyRightBracket = 35,
              kKeyRightAlt = 108, kKeypad7 = 79;

KeyTable TableOf(const char* layout, xkb_layout_index_t group = 0) {
    xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    const xkb_rule_names names{"evdev", "pc105", layout, "", ""};
    xkb_keymap* keymap = xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
    if (!keymap) {
        xkb_context_unref(context);
        ADD_FAILURE() << "cannot compile layout " << layout;
        return {};
    }
    xkb_state* state = xkb_state_new(keymap);
    xkb_state_update_mask(state, 0, 0, 0, 0, 0, group);
    KeyTable table = BuildKeyTable(keymap, state);
    xkb_state_unref(state);
    xkb_keymap_unref(keymap);
    xkb_context_unref(context);
    return table;
}

int VkOf(const KeyTable& table, int keycode) {
    return table.vkOfKeycode[keycode][0];
}
const std::string& NameOfKey(const KeyTable& table, int keycode) {
    return table.nameOfVk[table.vkOfKeycode[keycode][0]];
}

// A name search from code 0 up must land on a code of the key that has the name, so no two
// keys may share a name; only the generic and sided codes of one modifier do.
TEST(XkbKeyTableTest, NoTwoKeysShareANameInCommonLayouts) {
    for (const char* layout : {"us", "gb", "de", "fr", "ch", "se", "ru", "us,ru"}) {
        SCOPED_TRACE(layout);
        const KeyTable table = TableOf(layout);
        std::map<std::string, int> first;
        for (int vk = 0; vk < 256; ++vk) {
            const std::string& name = table.nameOfVk[vk];
            if (name.empty() || KeyServices::FixedName(vk)) continue;
            std::string folded = name;
            for (char& ch : folded)
                if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
            const auto [it, added] = first.emplace(folded, vk);
            if (!added) {
                EXPECT_TRUE(name == "Ctrl" || name == "Shift" || name == "Alt")
                    << "\"" << name << "\" on " << it->second << " and " << vk;
            }
        }
        EXPECT_EQ(first["CTRL"], 17);
        EXPECT_EQ(first["SHIFT"], 16);
        EXPECT_EQ(first["ALT"], 18);
    }
}

TEST(XkbKeyTableTest, GermanLayoutNamesKeysByWhatTheyTypeInWindows1252) {
    const KeyTable de = TableOf("de");
    EXPECT_EQ(VkOf(de, kKeyY), 'Z');
    EXPECT_EQ(VkOf(de, kKeyZ), 'Y');
    EXPECT_EQ(NameOfKey(de, kKeyY), "Z");
    EXPECT_EQ(NameOfKey(de, kKeyMinus), "\xDF");      // ß has no single upper-case form
    EXPECT_EQ(NameOfKey(de, kKeyEquals), "\xB4");     // the dead acute
    EXPECT_EQ(NameOfKey(de, kKeySemicolon), "\xD6");  // ö
    EXPECT_EQ(VkOf(de, kKeyRightBracket), 187);       // + has its own code everywhere
    EXPECT_EQ(VkOf(de, kKeyLessGreater), 226);
    EXPECT_EQ(NameOfKey(de, kKeyLessGreater), "<");
    EXPECT_EQ(de.vkOfKeycode[kKeyRightAlt], (std::array<std::uint8_t, 2>{18, 165}));  // AltGr
}

TEST(XkbKeyTableTest, FrenchDigitRowGivesDigitCodesNamedByTheUnshiftedCharacter) {
    const KeyTable fr = TableOf("fr");
    EXPECT_EQ(VkOf(fr, kKey1), '1');
    EXPECT_EQ(NameOfKey(fr, kKey1), "&");
    EXPECT_EQ(VkOf(fr, kKeyQ), 'A');
    EXPECT_EQ(VkOf(fr, kKeyA), 'Q');
    EXPECT_EQ(VkOf(fr, kKeySemicolon), 'M');
}

TEST(XkbKeyTableTest, NonLatinLayoutKeepsLetterCodesWithoutWindows1252Names) {
    for (const auto& [layout, group] : {std::pair{"ru", 0u}, std::pair{"us,ru", 1u}}) {
        SCOPED_TRACE(layout);
        const KeyTable table = TableOf(layout, group);
        EXPECT_EQ(VkOf(table, kKeyA), 'A');
        EXPECT_EQ(NameOfKey(table, kKeyA), "");  // Cyrillic ef
        EXPECT_EQ(NameOfKey(table, kKey1), "1");
        EXPECT_EQ(VkOf(table, kKeySemicolon), 186);
    }
    EXPECT_EQ(NameOfKey(TableOf("us,ru", 0), kKeyA), "A");
}

TEST(XkbKeyTableTest, KeypadDigitsDoNotDependOnNumLock) {
    const KeyTable us = TableOf("us");
    EXPECT_EQ(VkOf(us, kKeypad7), 103);
    EXPECT_EQ(us.nameOfVk[103], "Num 7");
}

TEST(XkbKeyTableTest, Windows1252CoversLatin1AndTheExtraCharactersOnly) {
    EXPECT_EQ(Windows1252(U'A'), "A");
    EXPECT_EQ(Windows1252(U'\u00C4'), "\xC4");
    EXPECT_EQ(Windows1252(U'\u20AC'), "\x80");
    EXPECT_EQ(Windows1252(U'\u0178'), "\x9F");
    EXPECT_EQ(Windows1252(U'\u0444'), "");
    EXPECT_EQ(Windows1252(U'\u0081'), "");
}

}  // namespace
}  // namespace vp::xkb
