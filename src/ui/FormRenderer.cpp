#include "FormRenderer.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>

#include "QtConvert.h"
#include "core/Image.h"
#include "core/Label.h"

namespace vp::ui {

std::vector<FormRenderer::Drawn> FormRenderer::Describe(const Form& form) const {
    std::vector<Drawn> d;
    d.reserve(form.Stack().size());
    for (const Control* c : form.Stack()) {
        Drawn e{c, c->Visible, c->Left, c->Top, c->Width, c->Height, nullptr, {}, 0};
        if (auto* image = dynamic_cast<const vp::Image*>(c)) e.picture = image->Picture.get();
        if (auto* label = dynamic_cast<const Label*>(c)) {
            e.caption = label->Caption;
            e.look = (std::uint64_t(label->Color) << 32) ^ label->Font.Color ^
                     (std::uint64_t(label->Font.Bold) << 31) ^
                     (std::uint64_t(label->Font.Size) << 24) ^
                     (std::uint64_t(label->Font.Height) << 16) ^
                     std::hash<std::string>{}(label->Font.Name);
        }
        d.push_back(std::move(e));
    }
    return d;
}

QSize FormRenderer::DeviceSize(QSize size, qreal scale) {
    return QSize(qRound(size.width() * scale), qRound(size.height() * scale));
}

bool FormRenderer::Render(const Form& form, QSize size, qreal scale) {
    auto now = Describe(form);
    if (!image_.isNull() && now == drawn_ && size == size_ && scale == scale_ &&
        form.Color == color_)
        return false;
    drawn_ = std::move(now);
    size_ = size;
    scale_ = scale;
    color_ = form.Color;

    image_ = QImage(DeviceSize(size, scale), QImage::Format_RGB32);
    image_.setDevicePixelRatio(scale);  // drawn 1:1 on the device pixels
    image_.fill(QColorOf(form.Color));
    QPainter p(&image_);
    p.setRenderHint(QPainter::SmoothPixmapTransform,
                    false);  // nearest neighbour: key pixels stay exact
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::TextAntialiasing, false);
    for (const Control* c : form.Stack()) {
        if (!c->Visible) continue;
        if (auto* image = dynamic_cast<const vp::Image*>(c)) {
            if (!image->Picture || image->Picture->width <= 0 || image->Width <= 0 ||
                image->Height <= 0)
                continue;
            const Picture& pic = *image->Picture;
            const QImage source(reinterpret_cast<const uchar*>(pic.argb.data()), pic.width,
                                pic.height, pic.width * 4, QImage::Format_ARGB32);
            const QRect target =
                image->Stretch
                    ? QRect(image->Left, image->Top, image->Width, image->Height)
                    : QRect(image->Left, image->Top, pic.width, pic.height)
                          .intersected(QRect(image->Left, image->Top, image->Width, image->Height));
            if (image->Stretch)
                p.drawImage(target, source);
            else
                p.drawImage(target.topLeft(), source, QRect(0, 0, target.width(), target.height()));
        } else if (auto* label = dynamic_cast<const Label*>(c); label && !label->Caption.empty()) {
            // An empty caption draws nothing, not even its background: it needs no font, which
            // would load the font machinery (a megabyte and more) for nothing.
            const QString text = FromCp1252(label->Caption);
            const QFont font = QFontOf(label->Font, true);  // hard edges keep the key colour exact
            const QFontMetrics metrics(font);
            const QRect box(label->Left, label->Top, metrics.horizontalAdvance(text),
                            metrics.height());
            if (label->Color != kNoColor) p.fillRect(box, QColorOf(label->Color));
            p.setFont(font);
            p.setPen(QColorOf(label->Font.Color));
            p.drawText(box, Qt::AlignLeft | Qt::AlignTop, text);
        }
    }
    return true;
}

}  // namespace vp::ui
