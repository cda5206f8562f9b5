#include "QtPlatform.h"

#include <QDesktopServices>
#include <QImage>
#include <QImageReader>
#include <QMessageBox>
#include <QUrl>
#include <stdexcept>

namespace vp::ui {

PicturePtr QtPictureLoader::LoadFromFile(const std::string& path) {
    QImageReader reader(QString::fromStdString(path));
    QImage image = reader.read();
    if (image.isNull()) throw std::runtime_error("Unable to open file \"" + path + "\"");
    image = image.convertToFormat(QImage::Format_ARGB32);
    auto picture = std::make_shared<Picture>();
    picture->width = image.width();
    picture->height = image.height();
    picture->argb.resize(static_cast<std::size_t>(image.width()) * image.height());
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        std::copy(row, row + image.width(), picture->argb.begin() + static_cast<std::ptrdiff_t>(y) * image.width());
    }
    return picture;
}

bool QtErrorBox::Show(const std::string& title, const std::string& text) {
    QMessageBox box(QMessageBox::Critical, QString::fromStdString(title), QString::fromStdString(text),
                    QMessageBox::Ok | QMessageBox::Cancel);
    box.setDefaultButton(QMessageBox::Ok);
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    return box.exec() == QMessageBox::Ok;
}

void QtUrlOpener::Open(const std::string& address) {
    QDesktopServices::openUrl(QUrl(QString::fromStdString(address)));
}

}  // namespace vp::ui
