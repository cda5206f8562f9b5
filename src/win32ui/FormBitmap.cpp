#include "FormBitmap.h"

#include <algorithm>
#include <stdexcept>

#include "GdiFont.h"
#include "core/Image.h"
#include "core/Label.h"

namespace vp::win32ui {

COLORREF ColorRefOf(ColorValue color) {
    if (color & 0x80000000u) return ::GetSysColor(static_cast<int>(color & 0xFFu));
    return static_cast<COLORREF>(color & 0xFFFFFFu);
}

namespace {

// A COLORREF as a pixel of a 32-bit DIB (blue in the low byte).
std::uint32_t PixelOf(COLORREF c) {
    return 0xFF000000u | (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
}

std::uint32_t Blend(std::uint32_t over, std::uint32_t under) {
    const std::uint32_t a = over >> 24;
    auto channel = [&](int shift) {
        const std::uint32_t o = (over >> shift) & 0xFF, u = (under >> shift) & 0xFF;
        return ((o * a + u * (255 - a) + 127) / 255) << shift;
    };
    return 0xFF000000u | channel(16) | channel(8) | channel(0);
}

}  // namespace

FormBitmap::~FormBitmap() {
    if (dc_) {
        ::SelectObject(dc_, oldBitmap_);
        ::DeleteDC(dc_);
    }
    if (bitmap_) ::DeleteObject(bitmap_);
}

std::vector<FormBitmap::Drawn> FormBitmap::Describe(const Form& form) const {
    std::vector<Drawn> d;
    d.reserve(form.Stack().size());
    for (const Control* c : form.Stack()) {
        Drawn e{c, c->Visible, c->Left, c->Top, c->Width, c->Height, nullptr, {}, {}};
        if (auto* image = dynamic_cast<const vp::Image*>(c)) e.picture = image->Picture.get();
        if (auto* label = dynamic_cast<const Label*>(c)) {
            e.caption = label->Caption;
            const FontSpec& f = label->Font;
            e.look = f.Name + '/' + std::to_string(f.Height) + '/' + std::to_string(f.Size) + '/' +
                     std::to_string(f.Bold) + '/' + std::to_string(f.Color) + '/' +
                     std::to_string(label->Color);
        }
        d.push_back(std::move(e));
    }
    return d;
}

void FormBitmap::Allocate(int width, int height) {
    if (!dc_) dc_ = ::CreateCompatibleDC(nullptr);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top-down rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = ::CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap) throw std::runtime_error("Out of memory for the window picture");
    HGDIOBJ previous = ::SelectObject(dc_, bitmap);
    if (!oldBitmap_) oldBitmap_ = previous;
    if (bitmap_) ::DeleteObject(bitmap_);
    bitmap_ = bitmap;
    bits_ = static_cast<std::uint32_t*>(bits);
    width_ = width;
    height_ = height;
}

bool FormBitmap::Render(const Form& form, int width, int height) {
    auto now = Describe(form);
    if (bits_ && now == drawn_ && width == width_ && height == height_ && form.Color == color_)
        return false;
    drawn_ = std::move(now);
    color_ = form.Color;
    if (!bits_ || width != width_ || height != height_) Allocate(width, height);

    std::fill(bits_, bits_ + static_cast<std::size_t>(width_) * height_,
              PixelOf(ColorRefOf(form.Color)));
    for (const Control* c : form.Stack()) {
        if (!c->Visible) continue;
        if (auto* image = dynamic_cast<const vp::Image*>(c)) {
            DrawPicture(*image);
        } else if (auto* label = dynamic_cast<const Label*>(c)) {
            // Hard-edged text: a smoothed edge would blend into the key colour and leave a fringe.
            GdiFont font(label->Font, NONANTIALIASED_QUALITY);
            HGDIOBJ old = ::SelectObject(dc_, font.Handle());
            RECT box{label->Left, label->Top, label->Left, label->Top};
            ::DrawTextA(dc_, label->Caption.c_str(), static_cast<int>(label->Caption.size()), &box,
                        DT_CALCRECT | DT_NOPREFIX | DT_LEFT | DT_TOP);
            if (label->Color != kNoColor) {
                HBRUSH brush = ::CreateSolidBrush(ColorRefOf(label->Color));
                ::FillRect(dc_, &box, brush);
                ::DeleteObject(brush);
            }
            ::SetBkMode(dc_, TRANSPARENT);
            ::SetTextColor(dc_, ColorRefOf(label->Font.Color));
            ::DrawTextA(dc_, label->Caption.c_str(), static_cast<int>(label->Caption.size()), &box,
                        DT_NOPREFIX | DT_LEFT | DT_TOP);
            ::SelectObject(dc_, old);
            ::GdiFlush();  // before the next picture writes the bits directly
        }
    }
    return true;
}

// Nearest neighbour, so that key-colour pixels stay exactly the key colour when stretched.
void FormBitmap::DrawPicture(const vp::Image& image) {
    if (!image.Picture || image.Picture->width <= 0 || image.Picture->height <= 0) return;
    const Picture& pic = *image.Picture;
    const int w = image.Stretch ? image.Width : std::min(image.Width, pic.width);
    const int h = image.Stretch ? image.Height : std::min(image.Height, pic.height);
    const int x0 = std::max(0, image.Left), x1 = std::min(width_, image.Left + w);
    const int y0 = std::max(0, image.Top), y1 = std::min(height_, image.Top + h);
    for (int y = y0; y < y1; ++y) {
        const int dy = y - image.Top;
        const int sy =
            image.Stretch ? static_cast<int>(static_cast<long long>(dy) * pic.height / h) : dy;
        std::uint32_t* row = bits_ + static_cast<std::size_t>(y) * width_;
        for (int x = x0; x < x1; ++x) {
            const int dx = x - image.Left;
            const int sx =
                image.Stretch ? static_cast<int>(static_cast<long long>(dx) * pic.width / w) : dx;
            const std::uint32_t p = pic.At(sx, sy);
            const std::uint32_t a = p >> 24;
            if (a == 255)
                row[x] = p;
            else if (a != 0)
                row[x] = Blend(p, row[x]);
        }
    }
}

std::uint32_t FormBitmap::PixelAt(int x, int y) const {
    const std::uint32_t p = bits_[static_cast<std::size_t>(y) * width_ + x];
    return ((p >> 16) & 0xFF) | (p & 0xFF00) | ((p & 0xFF) << 16);
}

}  // namespace vp::win32ui
