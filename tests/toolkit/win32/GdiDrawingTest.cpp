#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/CaptionKeys.h"
#include "core/Colors.h"
#include "core/Form.h"
#include "core/Label.h"
#include "present/FormCompositor.h"
#include "toolkit/win32/GdiColor.h"
#include "toolkit/win32/GdiTextPainter.h"

namespace vp::ui {
namespace {

struct Overlay : Form {
    Overlay() : Form("overlay") { Color = kKeyColor; }
};

// GDI's text, through the compositor into the picture the window shows: a smoothed edge would
// blend into the key colour and leave a fringe the colour key does not remove.
TEST(GdiText, LabelsHaveHardEdgedTextOnTheirOwnBackground) {
    Overlay form;
    Label caption("caption");
    caption.Caption = "Tab";
    caption.Font = FontSpec{"Tahoma", 11, 0, true, kWhite};
    caption.Color = kGray;
    caption.Top = 2;
    form.Adopt(caption);
    GdiTextPainter text;
    FormCompositor compositor(text, &PixelOf);
    ASSERT_TRUE(compositor.Render(form, 40, 20));
    const ArgbImage& picture = compositor.Picture();
    ASSERT_EQ(picture.Width(), 40);
    ASSERT_EQ(picture.Height(), 20);
    const std::uint32_t key = ArgbOf(kKeyColor), whiteArgb = ArgbOf(kWhite),
                        greyArgb = ArgbOf(kGray);
    int white = 0, grey = 0, other = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x) {
            const std::uint32_t p = picture.At(x, y);
            if (y < 2) {
                EXPECT_EQ(p, key);
            }
            white += p == whiteArgb;
            grey += p == greyArgb;
            other += p != whiteArgb && p != greyArgb && p != key;
        }
    EXPECT_GT(white, 0);
    EXPECT_GT(grey, white);
    EXPECT_EQ(other, 0);
}

// The overlay's caption under a picture of the default width, 32 x 48, in its start-up look: every
// caption of the table whole in the strip, short of its right and bottom edges, at 96, 144 and
// 192 DPI.
TEST(GdiText, EveryCaptionFitsTheStripAtTheDefaultWidthAtEachScale) {
    Overlay form;
    Label caption("caption");
    caption.Font = FontSpec{"Tahoma", 11, 12, true, kWhite};
    caption.Color = kGray;
    caption.Left = 5;
    caption.Top = 49;
    form.Adopt(caption);
    GdiTextPainter text;
    FormCompositor compositor(text, &PixelOf);
    std::vector<std::string> captions;
    for (const CaptionKey& key : kCaptionKeys) captions.emplace_back(key.shortCaption);
    compositor.FitLabelsTo(captions);
    const std::uint32_t white = ArgbOf(kWhite);
    for (double scale : {1.0, 1.5, 2.0}) {
        for (const std::string& shown : captions) {
            SCOPED_TRACE(shown + " at " + std::to_string(scale));
            caption.Caption = shown;
            compositor.Render(form, 32, 66, scale);
            const ArgbImage& picture = compositor.Picture();
            int right = -1, bottom = -1;
            for (int y = 0; y < picture.Height(); ++y)
                for (int x = 0; x < picture.Width(); ++x)
                    if (picture.At(x, y) == white) {
                        right = std::max(right, x);
                        bottom = std::max(bottom, y);
                    }
            ASSERT_GE(right, 0) << "no caption";
            EXPECT_LT(right, picture.Width() - 1);
            EXPECT_LT(bottom, picture.Height() - 1);
        }
    }
}

// System colours, which the model uses for windows' faces, are looked up.
TEST(GdiColor, SystemColoursAreLookedUp) {
    EXPECT_EQ(ColorRefOf(kGray), static_cast<COLORREF>(kGray));
    EXPECT_EQ(ColorRefOf(kButtonFaceColor), ::GetSysColor(COLOR_BTNFACE));
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    EXPECT_EQ(PixelOf(kButtonFaceColor),
              0xFF000000u | (GetRValue(face) << 16) | (GetGValue(face) << 8) | GetBValue(face));
}

}  // namespace
}  // namespace vp::ui
