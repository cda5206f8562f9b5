#include <gtest/gtest.h>

#include "core/Colors.h"
#include "core/Form.h"
#include "core/Label.h"
#include "present/FormCompositor.h"
#include "toolkit/win32/FormBitmap.h"
#include "toolkit/win32/GdiColor.h"
#include "toolkit/win32/GdiTextPainter.h"

namespace vp::ui {
namespace {

struct Overlay : Form {
    Overlay() : Form("overlay") { Color = kKeyColor; }
};

// GDI's text, through the compositor into the bitmap the window is painted from: a smoothed edge
// would blend into the key colour and leave a fringe the colour key does not remove.
TEST(FormBitmap, LabelsHaveHardEdgedTextOnTheirOwnBackground) {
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
    FormBitmap bitmap;
    bitmap.Show(compositor.Picture());
    ASSERT_EQ(bitmap.Width(), 40);
    ASSERT_EQ(bitmap.Height(), 20);
    int white = 0, grey = 0, other = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x) {
            const std::uint32_t p = bitmap.PixelAt(x, y);
            if (y < 2) {
                EXPECT_EQ(p, kKeyColor);
            }
            white += p == kWhite;
            grey += p == kGray;
            other += p != kWhite && p != kGray && p != kKeyColor;
        }
    EXPECT_GT(white, 0);
    EXPECT_GT(grey, white);
    EXPECT_EQ(other, 0);
}

// The bitmap takes every pixel of each new picture, also when its size changes.
TEST(FormBitmap, ShowsEachPictureItIsGiven) {
    FormBitmap bitmap;
    ArgbImage first(3, 2, 0xFF000000);
    first.At(2, 1) = 0xFF102030;
    bitmap.Show(first);
    EXPECT_EQ(bitmap.PixelAt(0, 0), 0x000000u);
    EXPECT_EQ(bitmap.PixelAt(2, 1), 0x302010u);  // red in the low byte
    ArgbImage second(5, 4, ArgbOf(kKeyColor));
    bitmap.Show(second);
    ASSERT_EQ(bitmap.Width(), 5);
    ASSERT_EQ(bitmap.Height(), 4);
    EXPECT_EQ(bitmap.PixelAt(4, 3), kKeyColor);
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
