// Writes the 36 state pictures as PNG files, and optionally the program's icon in the sizes a
// desktop's menus and docks ask for, as ICONDIR/veltranepro-<size>.png:
// vp_picgen OUTDIR [ICONDIR]
#include <QDir>
#include <QImage>
#include <QString>

#include <cstdio>
#include <string_view>

#include "core/Colors.h"
#include "core/MousePicture.h"
#include "core/PictureScale.h"
#include "core/StateImages.h"
#include "core/TrayIcon.h"

namespace {
// 16, 32 and 48 pixels.
constexpr int kIconScales[] = {1, 2, 3};
}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: vp_picgen OUTDIR [ICONDIR]\n");
        return 2;
    }
    const QString outDir = QString::fromLocal8Bit(argv[1]);
    if (!QDir().mkpath(outDir)) {
        std::fprintf(stderr, "vp_picgen: cannot create %s\n", argv[1]);
        return 1;
    }
    auto save = [](const vp::Picture& pic, const QString& path) {
        // ARGB32 so the file keeps an alpha channel, as the loader expects.
        QImage image(pic.width, pic.height, QImage::Format_ARGB32);
        for (int y = 0; y < pic.height; ++y)
            for (int x = 0; x < pic.width; ++x) image.setPixel(x, y, pic.At(x, y));
        if (image.save(path, "PNG")) return true;
        std::fprintf(stderr, "vp_picgen: cannot write %s\n", qPrintable(path));
        return false;
    };
    if (argc == 3) {
        // The 16 pixel drawing, and larger sizes as whole multiples of it: pixel art stays sharp.
        const vp::PicturePtr icon = vp::DrawTrayIcon();
        for (const int scale : kIconScales) {
            const vp::PicturePtr scaled = vp::ScaleNearest(*icon, scale);
            const QString path = QString::fromLocal8Bit(argv[2]) +
                                 QStringLiteral("/veltranepro-%1.png").arg(scaled->width);
            if (!QDir().mkpath(QString::fromLocal8Bit(argv[2])) || !save(*scaled, path)) return 1;
        }
    }
    for (const auto& row : vp::kStateRows) {
        // The table names files the Windows way, "img\name.png": keep the name only.
        std::string_view name = row.file;
        name.remove_prefix(name.rfind('\\') + 1);
        const QString path =
            outDir + '/' + QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));

        const vp::PicturePtr pic =
            vp::DrawMousePicture(vp::StateImageInputs(row.image), vp::ArgbOf(vp::kKeyColor));
        if (!save(*pic, path)) return 1;
    }
    return 0;
}
