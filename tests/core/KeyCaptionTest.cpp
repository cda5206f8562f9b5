#include <gtest/gtest.h>

#include "CoreHarness.h"
#include "SystemKeyNames.h"

namespace vp::test {
namespace {

constexpr int VK_CONTROL = 17, VK_SHIFT = 16, VK_ALT = 18, VK_TAB = 9, VK_RETURN = 13,
              VK_ESCAPE = 27, VK_BACK = 8, VK_SPACE = 32, VK_CANCEL = 3, VK_LEFT = 37, VK_F5 = 116,
              VK_PRIOR = 33, VK_NEXT = 34, VK_SCROLL = 145, VK_LBUTTON = 1, VK_OEM_PLUS = 187,
              VK_OEM_MINUS = 189;

class KeyCaption : public ::testing::Test {
protected:
    void SetUp() override {
        h.store.Set(CoreHarness::kKey, "width", 40);
        h.store.Set(CoreHarness::kKey, "height", 60);
        h.Start();
    }
    // Holds exactly these keys for one caption period.
    std::string CaptionWith(std::initializer_list<int> codes) {
        h.input.ReleaseAll();
        h.input.Hold(codes);
        h.clock.Advance(200);
        return h.Overlay().keyCaption.Caption;
    }
    CoreHarness h;
};

TEST_F(KeyCaption, NamesTheKeyHeldWithAWatchedInput) {
    struct Case {
        std::initializer_list<int> held;
        const char* caption;
    };
    for (auto c :
         {Case{{VK_CONTROL, VK_TAB, VK_RETURN}, "Tab"}, Case{{VK_CONTROL, VK_LEFT, VK_F5}, "<-"},
          Case{{VK_CONTROL, 'A'}, "a"}, Case{{VK_CONTROL, 'A', '1'}, "a"},
          Case{{VK_CONTROL, VK_PRIOR}, "PgU"}, Case{{VK_CONTROL, VK_NEXT}, "Pdw"},
          Case{{VK_LBUTTON, VK_F5}, "F5"}, Case{{VK_CONTROL, VK_SCROLL}, "Srl"},
          Case{{VK_CONTROL, '7'}, "7"}, Case{{VK_CONTROL, 189}, "-"}}) {
        CaptionWith({});
        EXPECT_EQ(CaptionWith(c.held), c.caption);
    }
}

TEST_F(KeyCaption, NothingHeldEmptiesTheCaptionAndLeavesTheLabelWhereItWas) {
    EXPECT_EQ(CaptionWith({}), "");
    EXPECT_EQ(h.Overlay().keyCaption.Left, 108);
    EXPECT_EQ(h.Overlay().keyCaption.Top, 14);
    EXPECT_EQ(CaptionWith({VK_CONTROL, 'B'}), "b");
    EXPECT_EQ(CaptionWith({}), "");
    EXPECT_EQ(h.Overlay().keyCaption.Left, 5);
    EXPECT_EQ(h.Overlay().keyCaption.Top, 61);
}

TEST_F(KeyCaption, AWatchedInputAloneKeepsAnEmptyCaptionButPlacesShowsAndRaisesTheLabel) {
    EXPECT_EQ(CaptionWith({}), "");
    h.Overlay().keyCaption.Hide();
    h.Overlay().StateImage(4).BringToFront();
    EXPECT_EQ(CaptionWith({VK_CONTROL}), "");
    const Label& label = h.Overlay().keyCaption;
    EXPECT_EQ(label.Left, 5);
    EXPECT_EQ(label.Top, h.Overlay().pictureHeight + 1);
    EXPECT_TRUE(label.Visible);
    const auto& stack = h.Overlay().Stack();
    EXPECT_GT(std::find(stack.begin(), stack.end(), &label),
              std::find(stack.begin(), stack.end(), &h.Overlay().StateImage(4)));
}

TEST_F(KeyCaption, ACaptionLastsWhileAWatchedInputStaysHeld) {
    EXPECT_EQ(CaptionWith({VK_CONTROL, VK_TAB}), "Tab");
    EXPECT_EQ(CaptionWith({VK_CONTROL}), "Tab");
    EXPECT_EQ(CaptionWith({VK_CONTROL}), "Tab");
    EXPECT_EQ(CaptionWith({}), "");
}

TEST_F(KeyCaption, ModifiersAndSpecialKeysLightWhateverTheSystemCallsThem) {
    struct Case {
        int watched;
        Input input;
        int key;
        const char* caption;
    };
    // The character scan goes by the system's names: the key right of 0 types "=" in the US
    // layout and "+" in the German one.
    struct System {
        const char* what;
        KeyNames (*names)();
        Case character;
    };
    for (const System& system :
         {System{"Windows US", WindowsUsKeyNames, {VK_CONTROL, Input::kCtrl, VK_OEM_PLUS, "="}},
          System{"Windows German",
                 WindowsGermanKeyNames,
                 {VK_CONTROL, Input::kCtrl, VK_OEM_PLUS, "+"}},
          System{"Wine X11", WineX11KeyNames, {VK_CONTROL, Input::kCtrl, VK_OEM_MINUS, "-"}}}) {
        h.input.names = system.names();
        for (const Case& c : {Case{VK_CONTROL, Input::kCtrl, VK_RETURN, "Ent"},
                              Case{VK_CONTROL, Input::kCtrl, VK_ESCAPE, "Esc"},
                              Case{VK_CONTROL, Input::kCtrl, VK_TAB, "Tab"},
                              Case{VK_SHIFT, Input::kShift, VK_BACK, "<Ba"},
                              Case{VK_ALT, Input::kAlt, VK_SPACE, ">Sp"},
                              Case{VK_CONTROL, Input::kCtrl, VK_SCROLL, "Srl"},
                              Case{VK_CONTROL, Input::kCtrl, VK_CANCEL, ""},  // Ctrl+Break
                              system.character}) {
            CaptionWith({});
            EXPECT_EQ(CaptionWith({c.watched, c.key}), c.caption) << system.what << ": " << c.key;
            EXPECT_TRUE(h.Overlay().held[c.input]) << system.what << ": " << c.watched;
        }
    }
}

TEST_F(KeyCaption, TheStartupLookIsWhiteBoldOnGrey) {
    OverlayWindow& f = h.Overlay();
    EXPECT_EQ(f.keyCaption.Color, kNoColor);
    f.SetCaptionStartupLook();
    EXPECT_EQ(f.keyCaption.Font.Color, 0xFFFFFFu);
    EXPECT_TRUE(f.keyCaption.Font.Bold);
    EXPECT_EQ(f.keyCaption.Font.Size, 12);
    EXPECT_EQ(f.keyCaption.Color, 0x808080u);
}

}  // namespace
}  // namespace vp::test
