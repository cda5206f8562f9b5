#include "platform/xkb/XkbKeyTable.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "platform/xkb/XkbKeyCodes.h"

namespace vp::xkb {

namespace {

xkb_keysym_t FirstSym(xkb_keymap* keymap, xkb_keycode_t kc, xkb_layout_index_t layout,
                      xkb_level_index_t level) {
    const xkb_keysym_t* syms = nullptr;
    return xkb_keymap_key_get_syms_by_level(keymap, kc, layout, level, &syms) > 0
               ? syms[0]
               : XKB_KEY_NoSymbol;
}

}  // namespace

KeyTable BuildKeyTable(xkb_keymap* keymap, xkb_state* state) {
    KeyTable table;
    std::array<bool, 256> used{};
    std::array<bool, 256> namedByKey{};  // the name comes from the character a key types

    auto assign = [&](xkb_keycode_t kc, std::uint8_t vk, std::uint8_t sided = 0) {
        table.vkOfKeycode[kc] = {vk, sided};
        used[vk] = true;
        if (sided) used[sided] = true;
    };
    auto assignCharacter = [&](xkb_keycode_t kc, std::uint8_t vk, xkb_keysym_t sym) {
        assign(kc, vk);
        if (!namedByKey[vk]) {  // two keys typing one letter: the first names it
            namedByKey[vk] = true;
            table.nameOfVk[vk] = CharacterName(sym);
        }
    };

    struct Pending {
        xkb_keycode_t kc;
        xkb_keysym_t sym;
        std::uint8_t positionVk;
    };
    std::vector<Pending> pending;
    std::vector<xkb_keysym_t> levels;

    const xkb_keycode_t last = std::min<xkb_keycode_t>(xkb_keymap_max_keycode(keymap), 255);
    for (xkb_keycode_t kc = xkb_keymap_min_keycode(keymap); kc <= last; ++kc) {
        const xkb_layout_index_t layout = xkb_state_key_get_layout(state, kc);
        if (layout == XKB_LAYOUT_INVALID) continue;
        levels.clear();
        const xkb_level_index_t levelCount = xkb_keymap_num_levels_for_key(keymap, kc, layout);
        xkb_keysym_t primary = XKB_KEY_NoSymbol;
        for (xkb_level_index_t level = 0; level < levelCount; ++level) {
            levels.push_back(FirstSym(keymap, kc, layout, level));
            if (primary == XKB_KEY_NoSymbol) primary = levels.back();
        }
        if (primary == XKB_KEY_NoSymbol) continue;

        if (const std::uint8_t vk = KeypadVk(levels)) {
            assign(kc, vk);
            continue;
        }
        if (const SidedVk special = SpecialVk(primary); special.vk) {
            assign(kc, special.vk, special.sidedVk);
            continue;
        }
        if (IsKeypad(primary)) continue;

        const xkb_keysym_t sym = levels[0];
        if (sym == XKB_KEY_NoSymbol) continue;
        if (const std::uint8_t vk = LetterVk(sym)) {
            assignCharacter(kc, vk, sym);
            continue;
        }
        // A non-Latin group: the letter comes from a Latin group of the same key.
        std::uint8_t latin = 0;
        const xkb_layout_index_t layoutCount = xkb_keymap_num_layouts_for_key(keymap, kc);
        for (xkb_layout_index_t other = 0; other < layoutCount && !latin; ++other)
            if (other != layout) latin = LetterVk(FirstSym(keymap, kc, other, 0));
        if (latin) {
            assignCharacter(kc, latin, sym);
            continue;
        }
        // Digits also count when shifted (French layouts type them on the second level).
        std::uint8_t digit = 0;
        for (std::size_t level = 0; level < levels.size() && level < 2 && !digit; ++level)
            if (levels[level] >= XKB_KEY_0 && levels[level] <= XKB_KEY_9)
                digit = static_cast<std::uint8_t>('0' + (levels[level] - XKB_KEY_0));
        if (digit) {
            assignCharacter(kc, digit, sym);
            continue;
        }
        const std::uint8_t punctuation = PunctuationVk(CharOf(sym));
        if (punctuation && !used[punctuation]) {
            assignCharacter(kc, punctuation, sym);
            continue;
        }
        const char* keyName = xkb_keymap_key_get_name(keymap, kc);
        const std::string_view name = keyName ? keyName : "";
        if (CharOf(sym) != 0 && IsCharacterBlock(name))
            pending.push_back({kc, sym, PositionVk(name)});
    }

    // Other character keys take their US position's code, or a spare one if that is taken.
    std::vector<const Pending*> displaced;
    for (const Pending& key : pending) {
        if (key.positionVk && !used[key.positionVk])
            assignCharacter(key.kc, key.positionVk, key.sym);
        else
            displaced.push_back(&key);
    }
    for (const Pending* key : displaced) {
        for (const std::uint8_t vk : kOemPool) {
            if (!used[vk]) {
                assignCharacter(key->kc, vk, key->sym);
                break;
            }
        }
    }

    for (int vk = 1; vk < 256; ++vk)
        if (used[static_cast<std::size_t>(vk)] && !namedByKey[static_cast<std::size_t>(vk)])
            table.nameOfVk[static_cast<std::size_t>(vk)] = EnglishName(vk);
    return table;
}

}  // namespace vp::xkb
