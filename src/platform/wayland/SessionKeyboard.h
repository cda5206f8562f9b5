#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/xkb/XkbKeyTable.h"

// What the Wayland session's keyboard and mouse are set to, read as the session keeps it: no
// client is told the compositor's keymap or pointer settings unless it has a focused surface.
namespace vp::wayland {

// The XKB rule names the keymap is built from; an empty field takes xkbcommon's default.
struct XkbRuleNames {
    std::string rules;
    std::string model;
    std::string layout;
    std::string variant;
    std::string options;

    bool operator==(const XkbRuleNames&) const = default;
};

// An environment variable's value, or nothing when it is not set.
using EnvLookup = std::function<std::optional<std::string>(const char* name)>;

// The rule names from XKB_DEFAULT_RULES/MODEL/LAYOUT/VARIANT/OPTIONS where set, else from the
// system's keyboard configuration (`keyboardFile`: the shell-style KEY="value" lines of
// /etc/default/keyboard), else empty. A layout from the environment brings its own variant.
XkbRuleNames SessionRuleNames(std::string_view keyboardFile, const EnvLookup& env);

// The same from the real environment and /etc/default/keyboard.
XkbRuleNames ReadSessionRuleNames();

// The key table of the keymap with these names, in its first layout; the default keymap's when
// xkbcommon cannot compile them, nothing when it cannot compile that either.
std::optional<xkb::KeyTable> KeyTableFor(const XkbRuleNames& names);

// Whether the session swaps the mouse's buttons (left-handed), from each desktop's own record:
// `swaymsg -t get_inputs` (true when a pointer or touchpad has "left_handed": "enabled"),
// `gsettings get org.gnome.desktop.peripherals.mouse left-handed` and kcminputrc (a [Mouse] or
// device group with LeftHanded=true).
bool SwayLeftHanded(std::string_view getInputsJson);
bool GnomeLeftHanded(std::string_view gsettingsOutput);
bool KdeLeftHanded(std::string_view kcminputrc);

// Asks the running desktop: sway when SWAYSOCK is set, GNOME and KDE Plasma by
// XDG_CURRENT_DESKTOP. False where none says so or the question fails.
bool ReadSessionLeftHanded();

}  // namespace vp::wayland
