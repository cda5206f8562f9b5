#include <gtest/gtest.h>
#include <windows.h>

#include <array>
#include <bitset>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "PumpMessages.h"
#include "SentInput.h"
#include "core/KeyServices.h"
#include "platform/win32/Win32KeyInput.h"

// Under Wine with the null display driver: SendInput reaches the asynchronous key state, and the
// key names are Windows' English ones.
namespace vp {
namespace {

class Win32KeyServices : public ::testing::Test {
protected:
    Win32KeyInput input;
    KeyServices keys{input};
};

// Presses with SendInput and releases again when it goes out of scope.
class HeldInput {
public:
    explicit HeldInput(int code) : code_(code) { EXPECT_EQ(Send(false), 1u) << code_; }
    ~HeldInput() {
        if (!released_) Send(true);
    }
    HeldInput(const HeldInput&) = delete;
    HeldInput& operator=(const HeldInput&) = delete;

    void Release() {
        EXPECT_EQ(Send(true), 1u) << code_;
        released_ = true;
    }

private:
    UINT Send(bool up) const {
        INPUT in = test::InputOf(code_, up);
        return ::SendInput(1, &in, sizeof in);
    }

    int code_;
    bool released_ = false;
};

TEST_F(Win32KeyServices, InputSentIsHeldUntilReleased) {
    for (int code :
         {VK_CONTROL, VK_SHIFT, VK_MENU, int{'A'}, VK_F5, VK_LBUTTON, VK_RBUTTON, VK_MBUTTON}) {
        ASSERT_FALSE(keys.KeyIsDown(code)) << code;
        HeldInput held(code);
        EXPECT_TRUE(keys.KeyIsDown(code)) << code;
        EXPECT_FALSE(keys.KeyIsDown(code == 'A' ? 'B' : 'A')) << code;
        held.Release();
        EXPECT_FALSE(keys.KeyIsDown(code)) << code;
    }
}

TEST_F(Win32KeyServices, WheelCodesNeverReadTheKeyState) {
    for (int code : {KeyServices::kWheelUp, KeyServices::kWheelDown}) {
        HeldInput held(code);  // a physical F23 or F24
        EXPECT_TRUE(input.AsyncKeyDown(code)) << code;
        EXPECT_FALSE(keys.KeyIsDown(code)) << code;
    }
}

TEST_F(Win32KeyServices, ModifierCaptionsResolveWithTheSystemNames) {
    EXPECT_EQ(keys.KeyCodeOfName("Ctrl"), VK_CONTROL);
    EXPECT_EQ(keys.KeyCodeOfName("shift"), VK_SHIFT);
    EXPECT_EQ(keys.KeyCodeOfName("Alt"), VK_MENU);
}

TEST_F(Win32KeyServices, SystemNamesComeFromTheScanCodeWithoutExtendedFlag) {
    struct Case {
        int code;
        const char* name;
    };
    for (const auto& c :
         {Case{VK_TAB, "Tab"}, Case{VK_RETURN, "Enter"}, Case{'A', "A"}, Case{'1', "1"},
          Case{VK_F1, "F1"}, Case{VK_NUMPAD0, "Num 0"}, Case{VK_SCROLL, "Scroll Lock"},
          // with the extended flag these would be "Right Ctrl" and "Right Alt"
          Case{VK_RCONTROL, "Ctrl"}, Case{VK_RMENU, "Alt"}, Case{0, ""}, Case{255, ""}})
        EXPECT_EQ(input.SystemKeyName(c.code), c.name) << c.code;
}

TEST_F(Win32KeyServices, FixedNamesOverrideTheSystems) {
    struct Case {
        int code;
        const char* system;
        const char* fixed;
    };
    for (const auto& c : {Case{VK_PRIOR, "Num 9", "Page up"}, Case{VK_DELETE, "Num Del", "Delete"},
                          Case{VK_NUMLOCK, "Pause", "Num Lock"}, Case{VK_OEM_COMMA, ",", "<"}}) {
        EXPECT_EQ(input.SystemKeyName(c.code), c.system) << c.code;
        EXPECT_EQ(keys.KeyNameOfCode(c.code), c.fixed) << c.code;
    }
    // The search passes over codes whose fixed name hides the system's.
    EXPECT_EQ(keys.KeyCodeOfName("Num 9"), VK_NUMPAD9);
    EXPECT_EQ(keys.KeyCodeOfName("num del"), VK_DECIMAL);
    EXPECT_EQ(keys.KeyCodeOfName(","), KeyServices::kNoKey);
}

TEST_F(Win32KeyServices, FirstPressedKeyReadsThisThreadsKeyTable) {
    std::array<std::uint8_t, 256> table{};
    table[VK_CAPITAL] = 0x01;  // toggled, not held
    table['Q'] = 0x80;
    table[VK_F5] = 0x81;
    ASSERT_TRUE(::SetKeyboardState(table.data()));
    EXPECT_EQ(keys.FirstPressedKey(0), 'Q');
    EXPECT_EQ(keys.FirstPressedKey('Q' + 1), VK_F5);
    EXPECT_EQ(keys.FirstPressedKey(VK_F5 + 1), KeyServices::kNoKey);
    table = {};
    ::SetKeyboardState(table.data());
    EXPECT_EQ(keys.FirstPressedKey(0), KeyServices::kNoKey);
}

// The codes set, in order, for messages.
std::string Codes(const std::bitset<256>& bits) {
    std::string text;
    for (std::size_t i = 0; i < bits.size(); ++i)
        if (bits[i]) text += std::to_string(i) + " ";
    return text;
}

TEST_F(Win32KeyServices, TapsAreHeardWithTheGenericAndTheSidesCodes) {
    using test::SentKey;
    struct Case {
        std::vector<SentKey> tap;
        std::vector<int> heard;
    };
    const Case cases[] = {
        {{{VK_LBUTTON}}, {VK_LBUTTON}},
        {{{VK_RBUTTON}}, {VK_RBUTTON}},
        {{{VK_MBUTTON}}, {VK_MBUTTON}},
        {{{VK_SHIFT}}, {VK_SHIFT, VK_LSHIFT}},
        {{{VK_CONTROL}}, {VK_CONTROL, VK_LCONTROL}},
        {{{VK_MENU}}, {VK_MENU, VK_LMENU}},
        {{{VK_CONTROL, true}}, {VK_CONTROL, VK_RCONTROL}},
        {{{VK_MENU, true}}, {VK_MENU, VK_RMENU}},
        {{{VK_SHIFT}, {VK_LBUTTON}}, {VK_SHIFT, VK_LSHIFT, VK_LBUTTON}},
        {{{'A'}}, {'A'}},
    };
    for (const Case& c : cases) {
        const std::string name = Codes([&] {
            std::bitset<256> sent;
            for (const SentKey& k : c.tap) sent.set(static_cast<std::size_t>(k.code));
            return sent;
        }());
        input.TakeInputChanges();
        ASSERT_EQ(test::Tap(c.tap), 2 * c.tap.size()) << name;
        std::bitset<256> want;
        for (int code : c.heard) want.set(static_cast<std::size_t>(code));
        InputChanges got;
        test::PumpUntil([&] {
            const InputChanges more = input.TakeInputChanges();
            got.pressed |= more.pressed;
            got.released |= more.released;
            return got.pressed == want && got.released == want;
        });
        EXPECT_EQ(Codes(got.pressed), Codes(want)) << "pressed, tap of " << name;
        EXPECT_EQ(Codes(got.released), Codes(want)) << "released, tap of " << name;
        // Handed over: nothing more until the next input.
        EXPECT_FALSE(input.TakeInputChanges().Any()) << name;
    }
}

}  // namespace
}  // namespace vp

namespace vp {
namespace {

// Wine's null display driver has one monitor, the primary, as large as the screen.
TEST(Win32Monitors, ThePointsMonitorOrTheNearestIsTheWholeScreen) {
    Win32KeyInput input;
    const ScreenRect screen{0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
    ASSERT_GT(screen.width, 0);
    for (const auto& [x, y] : {std::pair{10, 10}, std::pair{screen.width - 1, screen.height - 1},
                               std::pair{screen.width + 500, -300}}) {
        ScreenRect monitor;
        ASSERT_TRUE(input.MonitorAt(x, y, monitor)) << x << "," << y;
        EXPECT_EQ(monitor, screen) << x << "," << y;
    }
}

}  // namespace
}  // namespace vp
