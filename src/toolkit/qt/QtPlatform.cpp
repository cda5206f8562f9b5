#include "QtPlatform.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QMessageBox>
#include <QUrl>
#include <stdexcept>

#include "core/PictureError.h"

namespace vp::ui {

PicturePtr QtPictureLoader::LoadFromFile(const std::string& path) {
    const QString file = QString::fromStdString(path);
    // A full path says itself where it was looked for.
    const std::string place = QDir::isRelativePath(file)
                                  ? WorkingDirectoryPlace(QDir::currentPath().toStdString())
                                  : std::string();
    const auto fail = [&](PictureProblem problem, const QString& detail = {}) {
        throw PictureLoadError(
            PictureErrorText(path, std::vector{place}, problem, detail.toStdString()), problem,
            place);
    };
    const QFileInfo info(file);
    if (!info.exists()) fail(PictureProblem::kMissing);
    if (info.isDir()) fail(PictureProblem::kFolder);
    if (!info.isReadable()) fail(PictureProblem::kNoAccess);

    // WORKAROUND(Qt 6.4): Qt asks every image plugin whether it reads a file before it tries its
    // own formats, and each plugin it asked stays loaded. The format the name gives is tried alone
    // first; a picture in another format than its name says is still found by its content.
    QImage image;
    QString error;
    PictureProblem problem = PictureProblem::kDamaged;
    for (const bool byName : {true, false}) {
        QImageReader reader(file);
        if (byName) {
            reader.setFormat(info.suffix().toLower().toLatin1());
            reader.setAutoDetectImageFormat(false);
            if (!reader.canRead()) continue;
        }
        const QSize size = reader.size();
        if (size.isValid() &&
            static_cast<long long>(size.width()) * size.height() > kMaxPicturePixels)
            fail(PictureProblem::kTooBig,
                 QStringLiteral("%1 x %2 pixels").arg(size.width()).arg(size.height()));
        image = reader.read();
        if (!image.isNull()) break;
        // No reader knows the content: not a picture. A reader that knows it but fails on its
        // data: damaged, in its own words.
        error = reader.errorString();
        switch (reader.error()) {
            case QImageReader::UnsupportedFormatError:
                problem = PictureProblem::kNotAPicture;
                error.clear();
                break;
            case QImageReader::FileNotFoundError:
                problem = PictureProblem::kMissing;
                error.clear();
                break;
            default:
                problem = PictureProblem::kDamaged;
                break;
        }
    }
    if (image.isNull()) fail(problem, error);
    image = image.convertToFormat(QImage::Format_ARGB32);
    auto picture = std::make_shared<Picture>();
    picture->width = image.width();
    picture->height = image.height();
    picture->argb.resize(static_cast<std::size_t>(image.width()) * image.height());
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        std::copy(row, row + image.width(),
                  picture->argb.begin() + static_cast<std::ptrdiff_t>(y) * image.width());
    }
    return picture;
}

namespace {

// The program's window the user sees now (the Settings window on a first run), the active one
// first; null for none.
QWidget* ShownWindow() {
    if (QWidget* active = QApplication::activeWindow()) return active;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->isVisible() && widget->windowType() == Qt::Window) return widget;
    return nullptr;
}

}  // namespace

bool QtErrorBox::Show(const std::string& title, const std::string& text) {
    // A box that belongs to the window shown comes in front of it on every desktop: on Wayland
    // nothing keeps a window above the others but this, and KDE Plasma put a box shown after the
    // Settings window behind it.
    QMessageBox box(QMessageBox::Critical, QString::fromStdString(title),
                    QString::fromStdString(text), QMessageBox::Ok | QMessageBox::Cancel,
                    ShownWindow());
    box.setDefaultButton(QMessageBox::Ok);
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    return box.exec() == QMessageBox::Ok;
}

void QtUrlOpener::Open(const std::string& address) {
    QDesktopServices::openUrl(QUrl(QString::fromStdString(address)));
}

}  // namespace vp::ui
