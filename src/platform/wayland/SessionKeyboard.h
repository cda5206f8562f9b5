#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/xkb/XkbKeyTable.h"

// What the Wayland session's keyboard and pointing devices are set to, read as the session keeps
// it: no client is told the compositor's keymap or pointer settings without a focused surface.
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

// The session's settings of its pointing devices that decide which button a press is: the
// compositor applies them in its own libinput context, and ours must do the same.
struct PointerSettings {
    // Left and right buttons swapped (left-handed), as libinput does it: on mice and physical
    // buttons, not on a touchpad's taps or its main click area.
    bool leftHanded = false;
    // Whether a touchpad's tap is a click; nothing where the session does not say.
    std::optional<bool> tapToClick;

    bool operator==(const PointerSettings&) const = default;
};

// The settings from each desktop's own record: `swaymsg -r -t get_inputs` (a pointer or touchpad
// with "left_handed": "enabled", a touchpad's "tap"), and kcminputrc of KDE Plasma (LeftHanded and
// TapToClick in the [Mouse] group or a device's [Libinput] group).
PointerSettings SwayPointerSettings(std::string_view getInputsJson);
PointerSettings KdePointerSettings(std::string_view kcminputrc);
// One boolean as `gsettings get` prints it (GNOME's left-handed and tap-to-click); nothing for
// anything else.
std::optional<bool> GsettingsBool(std::string_view output);

// Asks the running desktop: sway when SWAYSOCK is set, GNOME and KDE Plasma by
// XDG_CURRENT_DESKTOP. The defaults where none says, or the question fails.
PointerSettings ReadSessionPointerSettings();

}  // namespace vp::wayland
