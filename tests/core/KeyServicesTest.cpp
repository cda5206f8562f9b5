#include <gtest/gtest.h>

#include "FakeKeyInput.h"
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
