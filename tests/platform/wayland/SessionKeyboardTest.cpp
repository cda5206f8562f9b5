// The session's keyboard layout and pointer settings, from fixtures of each desktop's record and
// from the real readers with stand-ins for the desktops' command-line tools.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string_view>

#include "platform/wayland/SessionKeyboard.h"

namespace vp::wayland {
namespace {

EnvLookup EnvOf(std::map<std::string, std::string> vars) {
    return [vars = std::move(vars)](const char* name) -> std::optional<std::string> {
        const auto it = vars.find(name);
        if (it == vars.end()) return std::nullopt;
        return it->second;
    };
}

constexpr const char* kDebianKeyboard = R"(# KEYBOARD CONFIGURATION FILE

# Consult the keyboard(5) manual page.

XKBMODEL="pc105"
XKBLAYOUT="de,us"
XKBVARIANT='nodeadkeys,'
XKBOPTIONS=grp:alt_shift_toggle   # switch with Alt+Shift

BACKSPACE="guess"
)";

TEST(SessionKeyboard, RuleNamesComeFromTheEnvironmentThenTheSystemFile) {
    struct Case {
        const char* what;
        const char* file;
        std::map<std::string, std::string> env;
        XkbRuleNames names;
    };
    const Case cases[] = {
        {"nothing set", "", {}, {}},
        {"the system file",
         kDebianKeyboard,
         {},
         {"", "pc105", "de,us", "nodeadkeys,", "grp:alt_shift_toggle"}},
        {"the environment over the file",
         kDebianKeyboard,
         {{"XKB_DEFAULT_RULES", "evdev"},
          {"XKB_DEFAULT_MODEL", "pc104"},
          {"XKB_DEFAULT_OPTIONS", "ctrl:nocaps"}},
         {"evdev", "pc104", "de,us", "nodeadkeys,", "ctrl:nocaps"}},
        // The file's variant is of the file's layout.
        {"a layout from the environment",
         kDebianKeyboard,
         {{"XKB_DEFAULT_LAYOUT", "fr"}},
         {"", "pc105", "fr", "", "grp:alt_shift_toggle"}},
        {"a layout with its variant",
         "",
         {{"XKB_DEFAULT_LAYOUT", "de"}, {"XKB_DEFAULT_VARIANT", "neo"}},
         {"", "", "de", "neo", ""}},
        {"empty variables count as unset",
         kDebianKeyboard,
         {{"XKB_DEFAULT_LAYOUT", ""}, {"XKB_DEFAULT_MODEL", ""}},
         {"", "pc105", "de,us", "nodeadkeys,", "grp:alt_shift_toggle"}},
        {"export lines and odd spacing",
         "  export XKBLAYOUT=\"gb\"\nXKBMODEL\t=pc105\n#XKBVARIANT=x\n",
         {},
         {"", "", "gb", "", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const XkbRuleNames names = SessionRuleNames(c.file, EnvOf(c.env));
        EXPECT_EQ(names.rules, c.names.rules);
        EXPECT_EQ(names.model, c.names.model);
        EXPECT_EQ(names.layout, c.names.layout);
        EXPECT_EQ(names.variant, c.names.variant);
        EXPECT_EQ(names.options, c.names.options);
    }
}

// A layout xkbcommon does not know leaves the keys with the default layout rather than none.
TEST(SessionKeyboard, AnUnknownLayoutFallsBackToTheDefault) {
    constexpr int kKeyY = 21 + 8;
    const std::optional<xkb::KeyTable> german = KeyTableFor({"", "", "de", "", ""});
    const std::optional<xkb::KeyTable> unknown = KeyTableFor({"", "", "no-such-layout", "", ""});
    ASSERT_TRUE(german && unknown);
    EXPECT_EQ(german->vkOfKeycode[kKeyY][0], 'Z');
    EXPECT_NE(unknown->vkOfKeycode[kKeyY][0], 0);
}

constexpr std::string_view kSwayInputs = R"json([
  {
    "identifier": "1:1:AT_Translated_Set_2_keyboard",
    "name": "AT Translated Set 2 keyboard",
    "type": "keyboard",
    "xkb_layout_names": ["English (US)"],
    "libinput": {
    "send_events" : "enabled", "left_handed" : "enabled"
}
},
  {
    "identifier": "1133:49271:Logitech_USB_Optical_Mouse",
    "name": "Logitech USB Optical Mouse \"\u00e9\"",
    "vendor": 1133, "product": 49271,
    "type": "TYPE",
    "scroll_factor": 1.0,
    "libinput": {"send_events": "enabled", "tap": "enabled", "accel_speed": -0.5,
                 "left_handed": "LEFT",
                 "natural_scroll": false, "scroll_button": 274}
  }
])json";

std::string SwayInputs(const std::string& type, const std::string& leftHanded) {
    std::string text(kSwayInputs);
    text.replace(text.find("TYPE"), 4, type);
    text.replace(text.find("LEFT"), 4, leftHanded);
    return text;
}

TEST(SessionPointer, EachDesktopsRecordIsRead) {
    struct Case {
        const char* what;
        PointerSettings read;
        PointerSettings expected;
    };
    const Case cases[] = {
        // sway: a pointing device's setting counts, a keyboard's does not; tapping is a
        // touchpad's.
        {"sway pointer", SwayPointerSettings(SwayInputs("pointer", "enabled")), {true, {}}},
        {"sway touchpad", SwayPointerSettings(SwayInputs("touchpad", "enabled")), {true, true}},
        {"sway right-handed", SwayPointerSettings(SwayInputs("pointer", "disabled")), {false, {}}},
        {"sway tablet", SwayPointerSettings(SwayInputs("tablet_tool", "enabled")), {false, {}}},
        {"sway none", SwayPointerSettings("[]"), {}},
        {"sway error", SwayPointerSettings("Error: unable to connect"), {}},
        {"sway cut short",
         SwayPointerSettings(SwayInputs("pointer", "enabled").substr(0, 300)),
         {}},
        // KDE Plasma: the mouse's group or a device's own.
        {"kde mouse",
         KdePointerSettings("[Mouse]\nX11LibInputXAccelProfileFlat=false\nLeftHanded=true\n"),
         {true, {}}},
        {"kde devices",
         KdePointerSettings("[Keyboard]\nNumLock=2\n\n[Libinput][1133][49271][Logitech USB "
                            "Optical Mouse]\nLeftHanded = true\n\n[Libinput][1267][12608][ELAN "
                            "Touchpad]\nTapToClick=false\n"),
         {true, false}},
        {"kde right-handed", KdePointerSettings("[Mouse]\nLeftHanded=false\n"), {false, {}}},
        {"kde keyboard", KdePointerSettings("[Keyboard]\nLeftHanded=true\n"), {false, {}}},
        {"kde nothing", KdePointerSettings(""), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.read.leftHanded, c.expected.leftHanded);
        EXPECT_EQ(c.read.tapToClick, c.expected.tapToClick);
    }
    // GNOME
    EXPECT_EQ(GsettingsBool("true\n"), true);
    EXPECT_EQ(GsettingsBool("false\n"), false);
    EXPECT_EQ(GsettingsBool("No such schema\n"), std::nullopt);
}

// Sets environment variables for one test and puts them back after it.
class ScopedEnv {
public:
    void Set(const char* name, const std::string& value) {
        Keep(name);
        ::setenv(name, value.c_str(), 1);
    }
    void Unset(const char* name) {
        Keep(name);
        ::unsetenv(name);
    }
    ~ScopedEnv() {
        for (const auto& [name, value] : kept_) {
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
    }

private:
    void Keep(const char* name) {
        if (kept_.count(name)) return;
        const char* value = std::getenv(name);
        kept_[name] = value ? std::optional<std::string>(value) : std::nullopt;
    }
    std::map<std::string, std::optional<std::string>> kept_;
};

// The real readers, with the desktops' tools stood in for by scripts that answer as they do.
class SessionReaders : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/vp-session-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        folder_ = pattern;
        env_.Set("PATH", folder_.string() + ":/usr/bin:/bin");
        env_.Unset("SWAYSOCK");
        env_.Unset("XDG_CURRENT_DESKTOP");
        env_.Set("XDG_CONFIG_HOME", folder_.string());
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }
    void Tool(const char* name, const std::string& script) {
        const std::filesystem::path path = folder_ / name;
        std::ofstream(path) << "#!/bin/sh\n" << script << "\n";
        ::chmod(path.c_str(), 0755);
    }

    std::filesystem::path folder_;
    ScopedEnv env_;
};

TEST_F(SessionReaders, AskEachDesktopOnlyWhereItRuns) {
    Tool("swaymsg", "[ \"$*\" = \"-r -t get_inputs\" ] || exit 1\ncat <<'E'\n" +
                        SwayInputs("touchpad", "enabled") + "\nE");
    Tool("gsettings",
         "case \"$*\" in\n"
         "'get org.gnome.desktop.peripherals.mouse left-handed') echo true;;\n"
         "'get org.gnome.desktop.peripherals.touchpad tap-to-click') echo false;;\n"
         "*) exit 1;;\nesac");
    std::ofstream(folder_ / "kcminputrc") << "[Mouse]\nLeftHanded=true\n";

    EXPECT_EQ(ReadSessionPointerSettings(), PointerSettings{});  // no desktop named
    env_.Set("SWAYSOCK", (folder_ / "sway.sock").string());
    EXPECT_EQ(ReadSessionPointerSettings(), (PointerSettings{true, true}));
    env_.Unset("SWAYSOCK");
    env_.Set("XDG_CURRENT_DESKTOP", "ubuntu:GNOME");
    EXPECT_EQ(ReadSessionPointerSettings(), (PointerSettings{true, false}));
    env_.Set("XDG_CURRENT_DESKTOP", "KDE");
    EXPECT_EQ(ReadSessionPointerSettings(), (PointerSettings{true, {}}));
    std::ofstream(folder_ / "kcminputrc") << "[Mouse]\nLeftHanded=false\n";
    EXPECT_EQ(ReadSessionPointerSettings(), PointerSettings{});
}

// A tool that fails, is missing or never answers leaves the buttons as they are, and start-up
// goes on.
TEST_F(SessionReaders, AToolThatFailsOrHangsMeansRightHanded) {
    env_.Set("SWAYSOCK", (folder_ / "sway.sock").string());
    EXPECT_EQ(ReadSessionPointerSettings(), PointerSettings{});  // no swaymsg on PATH
    Tool("swaymsg",
         "echo '[{\"type\":\"pointer\",\"libinput\":{\"left_handed\":\"enabled\"}}]'\nexit 2");
    EXPECT_EQ(ReadSessionPointerSettings(), PointerSettings{});
    Tool("swaymsg", "exec sleep 30");
    EXPECT_EQ(ReadSessionPointerSettings(), PointerSettings{});
}

TEST_F(SessionReaders, TheKeyboardFileAndEnvironmentAreRead) {
    env_.Set("XKB_DEFAULT_LAYOUT", "de");
    env_.Set("XKB_DEFAULT_VARIANT", "nodeadkeys");
    const XkbRuleNames names = ReadSessionRuleNames();
    EXPECT_EQ(names.layout, "de");
    EXPECT_EQ(names.variant, "nodeadkeys");
}

}  // namespace
}  // namespace vp::wayland
