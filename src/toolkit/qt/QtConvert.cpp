#include "QtConvert.h"

#include <QHash>
#include <QWindow>

namespace vp::ui {

namespace {

// The Windows-1252 characters that differ from Latin-1 (0x80..0x9F).
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};

}  // namespace

QFont QFontOf(const FontSpec& f, bool hardEdges) {
    QFont font(QString::fromStdString(f.Name));
    if (f.Size > 0)
        font.setPointSize(f.Size);
    else
        font.setPixelSize(f.Height);
    font.setBold(f.Bold);
    if (hardEdges) font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

QString FromCp1252(const std::string& text) {
    QString s;
    for (unsigned char c : text)
        s += (c >= 0x80 && c < 0xA0) ? QChar(kCp1252High[c - 0x80]) : QChar(c);
    return s;
}

std::string ToCp1252(const QString& text) {
    static const QHash<char16_t, char> bytes = [] {
        QHash<char16_t, char> h;
        for (int b = 255; b >= 1; --b) {
            const QString c = FromCp1252(std::string(1, static_cast<char>(b)));
            if (c.size() == 1 && c[0] != QChar(0xFFFD))
                h.insert(c[0].unicode(), static_cast<char>(b));
        }
        return h;
    }();
    std::string s;
    s.reserve(static_cast<std::size_t>(text.size()));
    for (QChar c : text) s += bytes.value(c.unicode(), '?');
    return s;
}

void SetStayOnTop(QWidget& window, bool onTop) {
    Qt::WindowFlags flags = window.windowFlags();
    flags.setFlag(Qt::WindowStaysOnTopHint, onTop);
    window.overrideWindowFlags(flags);
    if (window.windowHandle()) window.windowHandle()->setFlags(flags);
}

}  // namespace vp::ui
