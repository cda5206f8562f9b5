#include <gtest/gtest.h>

#include <memory>

#include "core/Colors.h"
#include "core/Form.h"
#include "core/Image.h"
#include "core/Label.h"
#include "win32ui/FormBitmap.h"

namespace vp::win32ui {
namespace {

constexpr std::uint32_t kKeyArgb = ArgbOf(kKeyColor);

PicturePtr PictureOf(int width, int height, std::initializer_list<std::uint32_t> argb) {
    auto p = std::make_shared<Picture>();
    p->width = width;
    p->height = height;
    p->argb = argb;
    return p;
}

struct Overlay : Form {
    Overlay() : Form("overlay") { Color = kKeyColor; }
};

// Stretched pictures are scaled pixel for pixel: a blended edge next to a key-colour pixel would
// show as a fringe that the colour key does not remove.
TEST(FormBitmap, StretchesByNearestNeighbourSoTheKeyColourStaysExact) {
    Overlay form;
    Image image("image");
    image.Picture = PictureOf(2, 2, {kKeyArgb, 0xFF000000, 0xFF808080, kKeyArgb});
    image.Stretch = true;
    image.Width = 5;
    image.Height = 4;
    form.Adopt(image);
    FormBitmap bitmap;
    ASSERT_TRUE(bitmap.Render(form, 6, 4));
    const ColorValue black = 0x000000, grey = 0x808080;
    const ColorValue want[4][6] = {{kKeyColor, kKeyColor, kKeyColor, black, black, kKeyColor},
                                   {kKeyColor, kKeyColor, kKeyColor, black, black, kKeyColor},
                                   {grey, grey, grey, kKeyColor, kKeyColor, kKeyColor},
                                   {grey, grey, grey, kKeyColor, kKeyColor, kKeyColor}};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) EXPECT_EQ(bitmap.PixelAt(x, y), want[y][x]) << x << "," << y;
}

TEST(FormBitmap, DrawsVisibleControlsBackToFrontAndRedrawsOnlyOnChange) {
    Overlay form;
    Image below("below"), above("above"), hidden("hidden");
    below.Picture = PictureOf(2, 1, {0xFF000000, 0xFF000000});
    above.Picture = PictureOf(2, 1, {0x00000000, 0xFFFF0000});  // left pixel transparent
    hidden.Picture = PictureOf(2, 1, {0xFF00FF00, 0xFF00FF00});
    for (Image* i : {&below, &above, &hidden}) {
        i->Width = 2;
        i->Height = 1;
        form.Adopt(*i);
    }
    hidden.Visible = false;
    // Not stretched: the picture is cut at the image's bounds.
    above.Width = 1;
    above.Left = 1;
    FormBitmap bitmap;
    ASSERT_TRUE(bitmap.Render(form, 3, 1));
    EXPECT_EQ(bitmap.PixelAt(0, 0), 0x000000u);
    EXPECT_EQ(bitmap.PixelAt(1, 0), 0x000000u);  // the transparent pixel lets the one below through
    EXPECT_EQ(bitmap.PixelAt(2, 0), kKeyColor);  // beyond the image: the window's own colour

    EXPECT_FALSE(bitmap.Render(form, 3, 1));
    hidden.Visible = true;
    ASSERT_TRUE(bitmap.Render(form, 3, 1));
    EXPECT_EQ(bitmap.PixelAt(0, 0), 0x00FF00u);
}

TEST(FormBitmap, LabelsHaveHardEdgedTextOnTheirOwnBackground) {
    Overlay form;
    Label caption("caption");
    caption.Caption = "Tab";
    caption.Font = FontSpec{"Tahoma", 11, 0, true, kWhite};
    caption.Color = kGray;
    caption.Top = 2;
    form.Adopt(caption);
    FormBitmap bitmap;
    ASSERT_TRUE(bitmap.Render(form, 40, 20));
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

}  // namespace
}  // namespace vp::win32ui
