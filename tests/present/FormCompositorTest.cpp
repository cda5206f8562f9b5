#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "core/Colors.h"
#include "core/Form.h"
#include "core/Image.h"
#include "core/Label.h"
#include "present/FormCompositor.h"

namespace vp {
namespace {

constexpr std::uint32_t K = ArgbOf(kKeyColor), B = 0xFF000000, W = 0xFFFFFFFF, G = 0xFF808080,
                        R = 0xFFFF0000, N = 0xFF00FF00;

using Table = std::vector<std::vector<std::uint32_t>>;

Table TableOf(const ArgbImage& image) {
    Table t(static_cast<std::size_t>(image.Height()));
    for (int y = 0; y < image.Height(); ++y)
        t[y].assign(image.Row(y), image.Row(y) + image.Width());
    return t;
}

PicturePtr PictureOf(int width, int height, std::initializer_list<std::uint32_t> argb) {
    auto p = std::make_shared<Picture>();
    p->width = width;
    p->height = height;
    p->argb = argb;
    return p;
}

// A caption is two units wide a character and three high; its glyphs cover the middle row's even
// units, in device pixels at the scale asked for.
class FakeText : public TextPainter {
public:
    TextInk Ink(const Label& label, double scale) override {
        ++calls;
        TextInk ink;
        ink.width = 2 * static_cast<int>(label.Caption.size());
        ink.height = 3;
        ink.deviceWidth = FormCompositor::DeviceSide(ink.width, scale);
        ink.deviceHeight = FormCompositor::DeviceSide(ink.height, scale);
        for (int y = 0; y < ink.deviceHeight; ++y)
            for (int x = 0; x < ink.deviceWidth; ++x)
                ink.covered.push_back(static_cast<int>(y / scale) == 1 &&
                                      static_cast<int>(x / scale) % 2 == 0);
        return ink;
    }
    int calls = 0;
};

class Compositing : public ::testing::Test {
protected:
    Compositing() { form.Color = kKeyColor; }
    Image& AddImage(PicturePtr picture, int left, int top, int width, int height) {
        images.push_back(std::make_unique<Image>("image"));
        Image& i = *images.back();
        i.Picture = std::move(picture);
        i.Left = left;
        i.Top = top;
        i.Width = width;
        i.Height = height;
        form.Adopt(i);
        return i;
    }

    Form form{"overlay"};
    std::vector<std::unique_ptr<Image>> images;
    FakeText text;
    FormCompositor compositor{text};
};

// Stretched pictures are scaled pixel for pixel: a blended edge next to a key-colour pixel would
// show as a fringe that the colour key does not remove.
TEST_F(Compositing, StretchesByNearestNeighbourSoTheKeyColourStaysExact) {
    AddImage(PictureOf(2, 2, {K, B, G, K}), 0, 0, 5, 4).Stretch = true;
    ASSERT_TRUE(compositor.Render(form, 6, 4));
    EXPECT_EQ(
        TableOf(compositor.Picture()),
        (Table{{K, K, K, B, B, K}, {K, K, K, B, B, K}, {G, G, G, K, K, K}, {G, G, G, K, K, K}}));
}

TEST_F(Compositing, DrawsVisibleControlsBackToFrontAndBlendsTheirTransparentPixels) {
    AddImage(PictureOf(3, 1, {B, B, B}), 0, 0, 3, 1);
    // On top: transparent, half-transparent white (grey over black), opaque red; cut at its bounds
    // (one pixel narrower than the picture), not stretched.
    AddImage(PictureOf(4, 1, {0x00FF0000, 0x80FFFFFF, R, R}), 1, 0, 3, 1);
    AddImage(PictureOf(1, 1, {N}), 0, 0, 1, 1).Visible = false;
    ASSERT_TRUE(compositor.Render(form, 5, 1));
    EXPECT_EQ(TableOf(compositor.Picture()), (Table{{B, B, G, R, K}}));
}

TEST_F(Compositing, ClipsPicturesAtTheFormsEdges) {
    AddImage(PictureOf(3, 2, {R, N, B, B, N, R}), -1, 1, 3, 2);
    AddImage(PictureOf(2, 2, {W, W, W, W}), 3, -1, 4, 4).Stretch = true;
    ASSERT_TRUE(compositor.Render(form, 4, 3));
    EXPECT_EQ(TableOf(compositor.Picture()), (Table{{K, K, K, W},  //
                                                    {N, B, K, W},
                                                    {N, R, K, W}}));
}

TEST_F(Compositing, LabelsShowTheirTextOnABoxAsLargeAsTheText) {
    Label caption("caption"), bare("bare"), empty("empty");
    caption.Caption = "ab";  // four units by three
    caption.Font.Color = kWhite;
    caption.Color = kGray;
    caption.Left = 1;
    bare.Caption = "a";  // no box of its own
    bare.Font.Color = kBlack;
    bare.Top = 2;
    empty.Color = kBlack;  // an empty caption draws not even its box
    for (Label* l : {&caption, &bare, &empty}) form.Adopt(*l);
    ASSERT_TRUE(compositor.Render(form, 6, 5));
    EXPECT_EQ(TableOf(compositor.Picture()), (Table{{K, G, G, G, G, K},
                                                    {K, W, G, W, G, K},
                                                    {K, G, G, G, G, K},
                                                    {B, K, K, K, K, K},
                                                    {K, K, K, K, K, K}}));
    EXPECT_EQ(text.calls, 2);
}

// At a scale of 2 every device pixel is drawn: a picture's pixel covers two by two, and the label's
// text comes at the device's resolution.
TEST_F(Compositing, DrawsTheFormsUnitsOnEveryDevicePixelOfAScaledScreen) {
    AddImage(PictureOf(2, 1, {B, R}), 1, 0, 2, 1);
    Label caption("caption");
    caption.Caption = "a";
    caption.Font.Color = kWhite;
    caption.Color = kGray;
    caption.Top = 1;
    form.Adopt(caption);
    ASSERT_TRUE(compositor.Render(form, 3, 3, 2.0));
    EXPECT_EQ(TableOf(compositor.Picture()), (Table{{K, K, B, B, R, R},
                                                    {K, K, B, B, R, R},
                                                    {G, G, G, G, K, K},
                                                    {G, G, G, G, K, K},
                                                    {W, W, G, G, K, K},
                                                    {W, W, G, G, K, K}}));
}

TEST_F(Compositing, DrawsAnUnchangedFormOnlyOnce) {
    Image& image = AddImage(PictureOf(1, 1, {B}), 0, 0, 1, 1);
    Label caption("caption");
    caption.Caption = "a";
    form.Adopt(caption);
    ASSERT_TRUE(compositor.Render(form, 4, 4));
    EXPECT_FALSE(compositor.Render(form, 4, 4));
    EXPECT_EQ(text.calls, 1);

    const struct {
        const char* what;
        std::function<void()> change;
    } changes[] = {
        {"caption", [&] { caption.Caption = "b"; }},
        {"caption's colour", [&] { caption.Font.Color = kWhite; }},
        {"visibility", [&] { image.Visible = false; }},
        {"place", [&] { caption.Left = 1; }},
        {"size", [&] { image.Width = 2; }},
        {"picture", [&] { image.Picture = PictureOf(1, 1, {R}); }},
        {"stacking order", [&] { form.BringToFront(image); }},
        {"form's colour", [&] { form.Color = kBlack; }},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.what);
        c.change();
        EXPECT_TRUE(compositor.Render(form, 4, 4));
        EXPECT_FALSE(compositor.Render(form, 4, 4));
    }
    EXPECT_TRUE(compositor.Render(form, 5, 4));
    EXPECT_TRUE(compositor.Render(form, 5, 4, 2.0));
    EXPECT_EQ(compositor.Picture().Width(), 10);
    EXPECT_FALSE(compositor.Render(form, 5, 4, 2.0));
}

}  // namespace
}  // namespace vp
