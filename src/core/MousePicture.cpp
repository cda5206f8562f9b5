#include "MousePicture.h"

#include <array>
#include <memory>
#include <string_view>

#include "Colors.h"

namespace vp {
namespace {

constexpr int kW = kMousePictureWidth;
constexpr int kH = kMousePictureHeight;

constexpr int kMouseLeft = 2;
constexpr int kMouseRight = 29;
constexpr int kMouseTop = 0;
constexpr int kMouseBottom = 31;
constexpr int kButtonLine = 17;
constexpr int kWheelLeft = 13;  // the wheel's side lines; the strip lies between them
constexpr int kWheelRight = 18;

// How far each outline row stands in from the sides: a quarter circle at the corners.
constexpr std::array<int, 6> kTopInset = {7, 5, 3, 2, 1, 1};
constexpr std::array<int, 7> kBottomInset = {9, 6, 4, 3, 2, 1, 1};

constexpr int kBoxTop = 35;
constexpr int kBoxBottom = 45;
constexpr int kBoxWidth = 8;
constexpr std::array<int, 3> kBoxLeft = {2, 12, 22};

// 4 x 7 letters; '#' is ink.
using Glyph = std::array<std::string_view, 7>;
constexpr Glyph kGlyphC = {".###", "#...", "#...", "#...", "#...", "#...", ".###"};
constexpr Glyph kGlyphS = {".###", "#...", "#...", ".##.", "...#", "...#", "###."};
constexpr Glyph kGlyphA = {".##.", "#..#", "#..#", "####", "#..#", "#..#", "#..#"};
constexpr std::array<const Glyph*, 3> kBoxGlyph = {&kGlyphC, &kGlyphS, &kGlyphA};
constexpr std::array<Input, 3> kBoxInput = {Input::kCtrl, Input::kShift, Input::kAlt};

int Inset(int y) {
    const int fromTop = y - kMouseTop;
    const int fromBottom = kMouseBottom - y;
    if (fromTop < static_cast<int>(kTopInset.size())) return kTopInset[fromTop];
    if (fromBottom < static_cast<int>(kBottomInset.size())) return kBottomInset[fromBottom];
    return 0;
}

bool InMouse(int x, int y) {
    if (y < kMouseTop || y > kMouseBottom) return false;
    const int inset = Inset(y);
    return x >= kMouseLeft + inset && x <= kMouseRight - inset;
}

// Outline pixels are those with a 4-neighbour outside: a one-pixel, 8-connected edge.
bool OnMouseEdge(int x, int y) {
    return InMouse(x, y) &&
           (!InMouse(x - 1, y) || !InMouse(x + 1, y) || !InMouse(x, y - 1) || !InMouse(x, y + 1));
}

std::uint32_t MousePixel(int x, int y, const HeldInputs& held) {
    if (OnMouseEdge(x, y) || y == kButtonLine) return kPictureBlack;
    if (y > kButtonLine) return kPictureWhite;
    if (x == kWheelLeft || x == kWheelRight) return kPictureBlack;
    const Input part = x < kWheelLeft    ? Input::kLeft
                       : x > kWheelRight ? Input::kRight
                                         : Input::kMiddle;
    return held[part] ? kPictureHeld : kPictureWhite;
}

void DrawBox(Picture& p, int box, bool held) {
    const int left = kBoxLeft[box];
    const int right = left + kBoxWidth - 1;
    for (int y = kBoxTop; y <= kBoxBottom; ++y)
        for (int x = left; x <= right; ++x) {
            const bool edge = y == kBoxTop || y == kBoxBottom || x == left || x == right;
            p.argb[y * kW + x] = edge ? kPictureBlack : held ? kPictureHeld : kPictureWhite;
        }
    const Glyph& glyph = *kBoxGlyph[box];
    for (int row = 0; row < static_cast<int>(glyph.size()); ++row)
        for (int col = 0; col < static_cast<int>(glyph[row].size()); ++col)
            if (glyph[row][col] == '#')
                p.argb[(kBoxTop + 2 + row) * kW + left + 2 + col] = kPictureBlack;
}

}  // namespace

PicturePtr DrawMousePicture(const HeldInputs& held, std::uint32_t surroundArgb) {
    auto p = std::make_shared<Picture>();
    p->width = kW;
    p->height = kH;
    p->argb.assign(static_cast<std::size_t>(kW * kH), surroundArgb);
    for (int y = kMouseTop; y <= kMouseBottom; ++y)
        for (int x = kMouseLeft; x <= kMouseRight; ++x)
            if (InMouse(x, y)) p->argb[y * kW + x] = MousePixel(x, y, held);
    for (int box = 0; box < static_cast<int>(kBoxLeft.size()); ++box)
        DrawBox(*p, box, held[kBoxInput[box]]);
    return p;
}

PicturePtr DesignerPicture(int image) {
    if (image < 1 || image > static_cast<int>(kStateRows.size())) return nullptr;
    return DrawMousePicture(StateImageInputs(image), ArgbOf(kWhite));
}

PicturePtr DefaultPicture() {
    return DrawMousePicture(HeldInputs{}, ArgbOf(kKeyColor));
}

}  // namespace vp
