#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "FakeKeyInput.h"
#include "SystemKeyNames.h"
#include "core/CaptionKeys.h"
#include "core/HeldInputs.h"
#include "core/KeyServices.h"

namespace vp::test {
namespace {

TEST(KeyServices, NamesResolveToTheLowestCodeIgnoringAsciiCase) {
    FakeKeyInput input;
    KeyServices keys(input);
    struct Case {
        const char* name;
        int code;
    };
    for (auto c : {Case{"shift", 16}, Case{"SHIFT", 16}, Case{"Ctrl", 17}, Case{"Alt", 18},
                   Case{"Left Mouse Button", 1}, Case{"right mouse button", 2},
                   Case{"Middle Mouse Button", 4}, Case{"BackSpace", 8}, Case{"Page up", 33},
                   Case{"a", 'A'}, Case{"Mouse Wheel Up", 134}, Case{"Right Shift", 161},
                   Case{"No Such Key", -1}, Case{"", 0}, Case{"Ctrl ", -1}})
        EXPECT_EQ(keys.KeyCodeOfName(c.name), c.code) << c.name;
}

TEST(KeyServices, FixedNamesWinOverTheSystemsNames) {
    FakeKeyInput input;
    input.names[37] = "Num 4";
    input.names[1] = "Something else";
    KeyServices keys(input);
    EXPECT_EQ(keys.KeyNameOfCode(37), "Left");
    EXPECT_EQ(keys.KeyNameOfCode(1), "Left Mouse Button");
    EXPECT_EQ(keys.KeyNameOfCode(220), "\\");
    EXPECT_EQ(keys.KeyNameOfCode(9), "Tab");
    EXPECT_EQ(keys.KeyNameOfCode(3), "");
}

TEST(KeyServices, TheNamesTheProgramLooksUpFindTheSameKeysOnEverySystemOthersAreTheSystems) {
    // Scroll Lock is never VK_CANCEL (3), which Windows names so too.
    std::map<std::string, int, std::less<>> codeOf = {{"Left Mouse Button", 1},
                                                      {"Middle Mouse Button", 4},
                                                      {"Right Mouse Button", 2},
                                                      {"Ctrl", 17},
                                                      {"shift", 16},
                                                      {"Alt", 18},
                                                      {"Tab", 9},
                                                      {"Enter", 13},
                                                      {"BackSpace", 8},
                                                      {"Space", 32},
                                                      {"Print Screen", 44},
                                                      {"Scroll Lock", 145},
                                                      {"Pause", 19},
                                                      {"Insert", 45},
                                                      {"Delete", 46},
                                                      {"Home", 36},
                                                      {"End", 35},
                                                      {"Page up", 33},
                                                      {"Page down", 34},
                                                      {"Left", 37},
                                                      {"Up", 38},
                                                      {"Right", 39},
                                                      {"Down", 40},
                                                      {"Esc", 27}};
    for (int i = 1; i <= 12; ++i) codeOf["F" + std::to_string(i)] = 111 + i;
    std::vector<std::string_view> lookedUp(kWatchedKeyNames.begin(), kWatchedKeyNames.end());
    for (const CaptionKey& key : kCaptionKeys) lookedUp.push_back(key.keyName);

    // Other names are the system's, as are the names of codes.
    struct System {
        const char* what;
        KeyNames (*names)();
        std::vector<std::pair<const char*, int>> ownNames;
    };
    const System systems[] = {
        {"Windows US",
         WindowsUsKeyNames,
         {{"=", 187}, {"+", -1}, {"Num 0", 96}, {"right shift", 161}}},
        {"Windows German",
         WindowsGermanKeyNames,
         {{"+", 187}, {"-", 189}, {"=", -1}, {"strg", 17}}},
        {"Wine X11", WineX11KeyNames, {{"-", 189}, {"return", 13}, {"Control", 17}}}};
    for (const System& system : systems) {
        FakeKeyInput input;
        input.names = system.names();
        KeyServices keys(input);
        for (std::string_view name : lookedUp) {
            const auto expected = codeOf.find(name);
            ASSERT_NE(expected, codeOf.end()) << name;
            EXPECT_EQ(keys.KeyCodeOfName(std::string(name)), expected->second)
                << system.what << ": " << name;
        }
        for (const auto& [name, code] : system.ownNames)
            EXPECT_EQ(keys.KeyCodeOfName(name), code) << system.what << ": " << name;
        for (int code : {3, 13, 17, 145, 187})
            EXPECT_EQ(keys.KeyNameOfCode(code), input.names[code]) << system.what << ": " << code;
    }
}

TEST(KeyServices, NoKeyAndTheWheelCodesAreNeverHeldFromTheKeyState) {
    FakeKeyInput input;
    KeyServices keys(input);
    input.Hold({134, 135, 17});  // a physical F23 and F24
    EXPECT_FALSE(keys.KeyIsDown(-1));
    EXPECT_FALSE(keys.KeyIsDown(keys.KeyCodeOfName("No Such Key")));
    EXPECT_FALSE(keys.KeyIsDown(134));
    EXPECT_FALSE(keys.KeyIsDown(135));
    EXPECT_TRUE(keys.KeyIsDown(17));
    input.ReleaseAll();
    EXPECT_FALSE(keys.KeyIsDown(17));
}

TEST(KeyServices, PendingWheelMovementReadsOnceThenResets) {
    FakeKeyInput input;
    KeyServices keys(input);
    keys.PendingWheel = 2;
    EXPECT_FALSE(keys.KeyIsDown(135));
    EXPECT_TRUE(keys.KeyIsDown(134));
    EXPECT_FALSE(keys.KeyIsDown(134));
    keys.PendingWheel = -1;
    EXPECT_TRUE(keys.KeyIsDown(135));
    EXPECT_EQ(keys.PendingWheel, 0);
}

TEST(KeyServices, FirstPressedKeyGivesTheLowestHeldCodeFromTheStart) {
    FakeKeyInput input;
    KeyServices keys(input);
    EXPECT_EQ(keys.FirstPressedKey(0), -1);
    input.Hold({65, 17, 2});
    EXPECT_EQ(keys.FirstPressedKey(0), 2);
    EXPECT_EQ(keys.FirstPressedKey(3), 17);
    EXPECT_EQ(keys.FirstPressedKey(18), 65);
    EXPECT_EQ(keys.FirstPressedKey(66), -1);
}

TEST(KeyServices, FirstPressedKeyFallsBackToTheWheel) {
    FakeKeyInput input;
    KeyServices keys(input);
    keys.PendingWheel = 1;
    EXPECT_EQ(keys.FirstPressedKey(0), 134);
    EXPECT_EQ(keys.PendingWheel, 0);
    keys.PendingWheel = -3;
    input.stateReadable = false;
    input.Hold({17});
    EXPECT_EQ(keys.FirstPressedKey(0), 135);
    EXPECT_EQ(keys.FirstPressedKey(0), -1);
}

}  // namespace
}  // namespace vp::test
