#include "FormCompositor.h"

#include <algorithm>
#include <cmath>

namespace vp {

namespace {

// A half-transparent pixel over an opaque one.
std::uint32_t Blend(std::uint32_t over, std::uint32_t under) {
    const std::uint32_t a = over >> 24;
    auto channel = [&](int shift) {
        const std::uint32_t o = (over >> shift) & 0xFF, u = (under >> shift) & 0xFF;
        return ((o * a + u * (255 - a) + 127) / 255) << shift;
    };
    return 0xFF000000u | channel(16) | channel(8) | channel(0);
}

// The first device pixel of a coordinate in the form's units.
int DeviceAt(int units, double scale) {
    return static_cast<int>(std::lround(units * scale));
}

std::string LookOf(const Label& label) {
    const FontSpec& f = label.Font;
    return f.Name + '/' + std::to_string(f.Height) + '/' + std::to_string(f.Size) + '/' +
           std::to_string(f.Bold) + '/' + std::to_string(f.Color) + '/' +
           std::to_string(label.Color);
}

// A font's height in pixels at 96 DPI, where the model's points and pixels are designed.
int PixelHeightOf(const FontSpec& font) {
    return font.Size > 0 ? (font.Size * 96 + 36) / 72 : font.Height;
}

}  // namespace

int FormCompositor::DeviceSide(int units, double scale) {
    return DeviceAt(units, scale);
}

std::vector<FormCompositor::Drawn> FormCompositor::Describe(const Form& form) const {
    std::vector<Drawn> d;
    d.reserve(form.Stack().size());
    for (const Control* c : form.Stack()) {
        Drawn e{c, c->Visible, c->Left, c->Top, c->Width, c->Height, nullptr, {}, {}};
        if (auto* image = c->As<vp::Image>()) {
            e.picture = image->Picture.get();
            e.look = image->Stretch ? "stretch" : "";
        }
        if (auto* label = c->As<Label>()) {
            e.caption = label->Caption;
            e.look = LookOf(*label);
        }
        d.push_back(std::move(e));
    }
    return d;
}

bool FormCompositor::Render(const Form& form, int width, int height, double scale) {
    auto now = Describe(form);
    if (now == drawn_ && width == width_ && height == height_ && scale == scale_ &&
        form.Color == color_)
        return false;
    drawn_ = std::move(now);
    width_ = width;
    height_ = height;
    scale_ = scale;
    color_ = form.Color;

    image_.Reset(DeviceSide(width, scale), DeviceSide(height, scale), colorOf_(form.Color));
    for (const Control* c : form.Stack()) {
        if (!c->Visible) continue;
        if (auto* image = c->As<vp::Image>())
            DrawPicture(*image);
        else if (auto* label = c->As<Label>())
            DrawLabel(*label);
    }
    return true;
}

// Nearest neighbour, so that key-colour pixels stay exactly the key colour when stretched. An
// unstretched picture is cut at the control's bounds.
void FormCompositor::DrawPicture(const vp::Image& image) {
    if (!image.Picture || image.Width <= 0 || image.Height <= 0) return;
    const vp::Picture& pic = *image.Picture;
    if (pic.width <= 0 || pic.height <= 0) return;
    const int sourceWidth = image.Stretch ? pic.width : std::min(image.Width, pic.width);
    const int sourceHeight = image.Stretch ? pic.height : std::min(image.Height, pic.height);
    const int left = DeviceAt(image.Left, scale_), top = DeviceAt(image.Top, scale_);
    const int w = DeviceSide(image.Stretch ? image.Width : sourceWidth, scale_);
    const int h = DeviceSide(image.Stretch ? image.Height : sourceHeight, scale_);
    if (w <= 0 || h <= 0) return;
    const int x0 = std::max(0, left), x1 = std::min(image_.Width(), left + w);
    const int y0 = std::max(0, top), y1 = std::min(image_.Height(), top + h);
    for (int y = y0; y < y1; ++y) {
        const auto sy = static_cast<int>(static_cast<long long>(y - top) * sourceHeight / h);
        std::uint32_t* row = image_.Row(y);
        for (int x = x0; x < x1; ++x) {
            const auto sx = static_cast<int>(static_cast<long long>(x - left) * sourceWidth / w);
            const std::uint32_t p = pic.At(sx, sy);
            const std::uint32_t a = p >> 24;
            if (a == 255)
                row[x] = p;
            else if (a != 0)
                row[x] = Blend(p, row[x]);
        }
    }
}

void FormCompositor::FitLabelsTo(std::vector<std::string> texts) {
    fitTexts_ = std::move(texts);
    fitted_.clear();
    drawn_.clear();  // drawn again at the next Render
}

FontSpec FormCompositor::FontFor(const Label& label) {
    if (fitTexts_.empty()) return label.Font;
    const int roomWidth = width_ - label.Left, roomHeight = height_ - label.Top;
    const auto key = std::tuple(LookOf(label), roomWidth, roomHeight, scale_);
    if (auto found = fitted_.find(key); found != fitted_.end()) return found->second;
    FontSpec font = label.Font;
    if (!Fits(font, roomWidth, roomHeight)) {
        // Smaller by whole pixels; one pixel high is as small as it goes.
        font.Size = 0;
        font.Height = PixelHeightOf(label.Font);
        while (font.Height > 1 && !Fits(font, roomWidth, roomHeight)) --font.Height;
    }
    return fitted_[key] = font;
}

// Fits where no glyph pixel of any text lies in the room's last unit to the right or below, or
// past it.
bool FormCompositor::Fits(const FontSpec& font, int roomWidth, int roomHeight) {
    const int right = DeviceSide(roomWidth - 1, scale_),
              bottom = DeviceSide(roomHeight - 1, scale_);
    Label sample("fit");
    sample.Font = font;
    for (const std::string& text : fitTexts_) {
        sample.Caption = text;
        const TextInk ink = text_.Ink(sample, scale_);
        for (int y = 0; y < ink.deviceHeight; ++y)
            for (int x = 0; x < ink.deviceWidth; ++x)
                if (ink.Covers(x, y) && (x >= right || y >= bottom)) return false;
    }
    return true;
}

// The caption on a box of the label's colour as large as the text; an empty caption draws
// nothing, not even its box (and needs no font).
void FormCompositor::DrawLabel(const Label& model) {
    if (model.Caption.empty()) return;
    Label label(model.Name());
    label.Caption = model.Caption;
    label.Left = model.Left;
    label.Top = model.Top;
    label.Color = model.Color;
    label.Font = FontFor(model);
    const TextInk ink = text_.Ink(label, scale_);
    if (label.Color != kNoColor)
        Fill(label.Left, label.Top, ink.width, ink.height, colorOf_(label.Color));
    const std::uint32_t pen = colorOf_(label.Font.Color);
    const int left = DeviceAt(label.Left, scale_), top = DeviceAt(label.Top, scale_);
    const int y0 = std::max(0, top), y1 = std::min(image_.Height(), top + ink.deviceHeight);
    const int x0 = std::max(0, left), x1 = std::min(image_.Width(), left + ink.deviceWidth);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (ink.Covers(x - left, y - top)) image_.At(x, y) = pen;
}

void FormCompositor::Fill(int left, int top, int width, int height, std::uint32_t argb) {
    const int l = DeviceAt(left, scale_), t = DeviceAt(top, scale_);
    const int x0 = std::max(0, l), x1 = std::min(image_.Width(), l + DeviceSide(width, scale_));
    const int y0 = std::max(0, t), y1 = std::min(image_.Height(), t + DeviceSide(height, scale_));
    for (int y = y0; y < y1; ++y)
        std::fill(image_.Row(y) + x0, image_.Row(y) + std::max(x0, x1), argb);
}

}  // namespace vp
