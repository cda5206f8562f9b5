// Writes the 36 state pictures as PNG files, and optionally the program's icon:
// vp_picgen OUTDIR [ICONFILE]
#include <QDir>
#include <QImage>
#include <QString>

#include <cstdio>
#include <string_view>

#include "core/Colors.h"
#include "core/MousePicture.h"
#include "core/StateImages.h"
#include "core/TrayIcon.h"

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: vp_picgen OUTDIR [ICONFILE]\n");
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
    if (argc == 3 && !save(*vp::DrawTrayIcon(), QString::fromLocal8Bit(argv[2]))) return 1;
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
