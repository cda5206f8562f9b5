// The X11 key services against a real X server ($DISPLAY) with input from XTEST (xdotool).
#include <gtest/gtest.h>
#include <xkbcommon/xkbcommon-keysyms.h>

#include <array>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "TestDisplay.h"
#include "core/KeyServices.h"
#include "platform/x11/X11KeyInput.h"

namespace vp {
namespace {

using test::Held;
using test::Shell;

std::vector<int> HeldCodes(X11KeyInput& input) {
    std::array<std::uint8_t, 256> state{};
    EXPECT_TRUE(input.KeyboardState(state));
    std::vector<int> held;
    for (int code = 0; code < 256; ++code)
        if (state[static_cast<std::size_t>(code)] & 0x80) held.push_back(code);
    return held;
}

class X11KeyInputTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        Shell("setxkbmap us");
        display_ = std::make_unique<test::TestDisplay>();
        display_->ShowFocusedWindow();
    }
    static void TearDownTestSuite() { display_.reset(); }

    void SetUp() override {
        // Clicks land on our window, never on the desktop (where the window manager has menus).
        display_->PointAtWindow();
        ASSERT_TRUE(display_->WindowHasFocus());
    }
    void TearDown() override { Shell("setxkbmap us"); }

    // The key of the current layout that types this keysym, as an xdotool keycode argument.
    static std::string KeyTyping(std::uint32_t keysym) {
        const int keycode = display_->KeycodeOf(keysym);
        if (keycode == 0) throw std::runtime_error("no key types this keysym");
        return std::to_string(keycode);
    }

    static std::unique_ptr<test::TestDisplay> display_;
    X11KeyInput input_;
    KeyServices services_{input_};
};

std::unique_ptr<test::TestDisplay> X11KeyInputTest::display_;

TEST_F(X11KeyInputTest, HeldKeysAndButtonsReadWhileAnotherWindowHasTheFocus) {
    struct Case {
        std::string press;
        std::vector<int> codes;  // exactly the codes that read as held
    };
    // WORKAROUND(xdotool): given Control_R, xdotool presses the left one too, so right-hand
    // modifiers go by keycode.
    const Case cases[] = {
        {"Control_L", {17, 162}},
        {KeyTyping(XKB_KEY_Control_R), {17, 163}},
        {"Shift_L", {16, 160}},
        {KeyTyping(XKB_KEY_Shift_R), {16, 161}},
        {"Alt_L", {18, 164}},
        {KeyTyping(XKB_KEY_Alt_R), {18, 165}},
        {"a", {'A'}},
        {"F5", {116}},
        {"button 1", {1}},
        {"button 2", {4}},
        {"button 3", {2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.press);
        {
            Held held(c.press);
            input_.EndMoment();
            for (int code : c.codes) EXPECT_TRUE(input_.AsyncKeyDown(code)) << code;
            EXPECT_EQ(HeldCodes(input_), c.codes);
            EXPECT_TRUE(display_->WindowHasFocus());
        }
        input_.EndMoment();
        for (int code : c.codes) EXPECT_FALSE(input_.AsyncKeyDown(code)) << code;
        EXPECT_EQ(HeldCodes(input_), std::vector<int>{});
    }
}

TEST_F(X11KeyInputTest, CursorPosComesFromTheMomentsSnapshot) {
    Shell("xdotool mousemove 321 234");
    input_.EndMoment();
    int x = -1, y = -1;
    ASSERT_TRUE(input_.CursorPos(x, y));
    EXPECT_EQ(x, 321);
    EXPECT_EQ(y, 234);

    Shell("xdotool mousemove 17 1000");
    ASSERT_TRUE(input_.CursorPos(x, y));
    EXPECT_EQ(x, 321) << "the moment keeps its snapshot";
    input_.EndMoment();
    ASSERT_TRUE(input_.CursorPos(x, y));
    EXPECT_EQ(x, 17);
    EXPECT_EQ(y, 1000);
}

TEST_F(X11KeyInputTest, OneRoundTripPerMoment) {
    const std::uint64_t before = input_.RoundTrips();
    std::array<std::uint8_t, 256> state{};
    int x = 0, y = 0;
    for (int i = 0; i < 3; ++i) {
        for (int code = 0; code < 256; ++code) input_.AsyncKeyDown(code);
        EXPECT_TRUE(input_.KeyboardState(state));
        EXPECT_TRUE(input_.CursorPos(x, y));
        services_.KeyCodeOfName("Scroll Lock");
    }
    EXPECT_EQ(input_.RoundTrips(), before + 1);

    input_.EndMoment();
    services_.KeyCodeOfName("Tab");
    EXPECT_EQ(input_.RoundTrips(), before + 1) << "names cost no round trip";
    input_.AsyncKeyDown(17);
    input_.CursorPos(x, y);
    EXPECT_EQ(input_.RoundTrips(), before + 2);
}

TEST_F(X11KeyInputTest, KeyNamesOfAUsLayoutResolveAndLightWhileHeld) {
    struct Case {
        const char* name;
        int code;
        const char* press;
    };
    const Case cases[] = {
        {"Ctrl", 17, "Control_R"},
        {"shift", 16, "Shift_L"},
        {"Alt", 18, "Alt_L"},
        {"Scroll Lock", 145, "Scroll_Lock"},
        {"Tab", 9, "Tab"},
        {"Enter", 13, "Return"},
        {"BackSpace", 8, "BackSpace"},
        {"Space", 32, "space"},
        {"Esc", 27, "Escape"},
        {"F5", 116, "F5"},
        {"a", 'A', "a"},
        {"1", '1', "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(services_.KeyCodeOfName(c.name), c.code);
        {
            Held held(c.press);
            input_.EndMoment();
            EXPECT_TRUE(services_.KeyIsDown(c.code));
        }
        input_.EndMoment();
        EXPECT_FALSE(services_.KeyIsDown(c.code));
    }
    // Scroll Lock toggles; pressed twice it is as it was.
    Shell("xdotool key Scroll_Lock");

    const std::pair<int, const char*> names[] = {
        {161, "Right Shift"}, {162, "Ctrl"},  {163, "Ctrl"},  {165, "Alt"},   {20, "Caps Lock"},
        {96, "Num 0"},        {105, "Num 9"}, {106, "Num *"}, {107, "Num +"}, {109, "Num -"},
        {110, "Num Del"},     {112, "F1"},    {123, "F12"},   {187, "="},     {189, "-"},
        {226, "<"},           {0, ""},        {7, ""},        {255, ""},
    };
    for (const auto& [code, name] : names) EXPECT_EQ(input_.SystemKeyName(code), name) << code;
}

TEST_F(X11KeyInputTest, LayoutChangeSwapsYAndZWithoutANewInstance) {
    // The physical key that types y on a US keyboard types z on a German one.
    const std::string usY = KeyTyping(XKB_KEY_y);
    const std::string usZ = KeyTyping(XKB_KEY_z);
    const std::uint64_t builds = input_.TableBuilds();
    {
        Held held(usY);
        input_.EndMoment();
        EXPECT_EQ(services_.KeyNameOfCode(services_.FirstPressedKey(0)), "Y");
    }
    EXPECT_EQ(services_.KeyCodeOfName("+"), KeyServices::kNoKey);

    Shell("setxkbmap de");
    input_.EndMoment();
    // Names alone, no state question yet: the notification is read at the moment's start.
    EXPECT_EQ(services_.KeyCodeOfName("+"), 187);
    EXPECT_GT(input_.TableBuilds(), builds);
    for (const auto& [press, name] : {std::pair{usY, "Z"}, std::pair{usZ, "Y"}}) {
        Held held(press);
        input_.EndMoment();
        EXPECT_EQ(services_.KeyNameOfCode(services_.FirstPressedKey(0)), name);
        EXPECT_TRUE(services_.KeyIsDown(services_.KeyCodeOfName(name)));
    }

    Shell("setxkbmap us");
    input_.EndMoment();
    Held held(usY);
    EXPECT_EQ(services_.KeyNameOfCode(services_.FirstPressedKey(0)), "Y");
}

TEST_F(X11KeyInputTest, GroupSwitchChangesCodesAndNames) {
    Shell("setxkbmap -layout us,de");
    const std::string usY = KeyTyping(XKB_KEY_y);
    input_.EndMoment();
    EXPECT_EQ(services_.KeyCodeOfName("+"), KeyServices::kNoKey);

    display_->LockGroup(1);
    const std::uint64_t builds = input_.TableBuilds();
    {
        Held held(usY);
        input_.EndMoment();
        EXPECT_EQ(services_.KeyNameOfCode(services_.FirstPressedKey(0)), "Z");
    }
    EXPECT_EQ(input_.TableBuilds(), builds + 1) << "a group switch rebuilds once";
    EXPECT_EQ(services_.KeyCodeOfName("+"), 187);

    display_->LockGroup(0);
    input_.EndMoment();
    Held held(usY);
    EXPECT_EQ(services_.KeyNameOfCode(services_.FirstPressedKey(0)), "Y");
}

TEST(X11KeyInputDisplayTest, ThrowsWithoutAServerAndReadsNothingHeldOnceItIsGone) {
    test::PrivateServer server;
    X11KeyInput input(server.Display().c_str());
    int x = -1, y = -1;
    EXPECT_TRUE(input.CursorPos(x, y));
    EXPECT_TRUE(input.Connected());

    server.Kill();
    input.EndMoment();
    std::array<std::uint8_t, 256> state{};
    EXPECT_FALSE(input.AsyncKeyDown(17));
    EXPECT_FALSE(input.KeyboardState(state));
    EXPECT_FALSE(input.CursorPos(x, y));
    EXPECT_FALSE(input.Connected());
    input.EndMoment();
    input.SystemKeyName(17);
    EXPECT_FALSE(input.AsyncKeyDown(1));

    EXPECT_THROW(X11KeyInput(server.Display().c_str()), std::runtime_error);
}

}  // namespace
}  // namespace vp
