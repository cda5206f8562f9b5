#include "QtTextPainter.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include "QtConvert.h"
#include "present/FormCompositor.h"

namespace vp::ui {

TextInk QtTextPainter::Ink(const Label& label, double scale) {
    const QString text = FromCp1252(label.Caption);
    const QFont font = QFontOf(label.Font, true);
    const QFontMetrics metrics(font);
    TextInk ink;
    ink.width = metrics.horizontalAdvance(text);
    ink.height = metrics.height();
    ink.deviceWidth = FormCompositor::DeviceSide(ink.width, scale);
    ink.deviceHeight = FormCompositor::DeviceSide(ink.height, scale);
    ink.covered.assign(static_cast<std::size_t>(ink.deviceWidth) * ink.deviceHeight, 0);
    if (ink.deviceWidth <= 0 || ink.deviceHeight <= 0) return ink;

    // White on black, drawn 1:1 on the device pixels.
    QImage canvas(ink.deviceWidth, ink.deviceHeight, QImage::Format_RGB32);
    canvas.fill(Qt::black);
    canvas.setDevicePixelRatio(scale);
    {
        QPainter p(&canvas);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setRenderHint(QPainter::TextAntialiasing, false);
        p.setFont(font);
        p.setPen(Qt::white);
        p.drawText(QRect(0, 0, ink.width, ink.height), Qt::AlignLeft | Qt::AlignTop, text);
    }
    auto out = ink.covered.begin();
    for (int y = 0; y < ink.deviceHeight; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(canvas.constScanLine(y));
        for (int x = 0; x < ink.deviceWidth; ++x, ++out) *out = (row[x] & 0xFFFFFFu) != 0;
    }
    return ink;
}

}  // namespace vp::ui
