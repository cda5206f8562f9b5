// Takes a screenshot of KWin's active output through its ScreenShot2 D-Bus interface, in device
// pixels, and writes it to stdout as a binary PPM. KWin writes the picture into a pipe it is
// handed; the reply says its size and layout. Exits 1 with a message when KWin refuses.
#include <fcntl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusUnixFileDescriptor>
#include <QImage>
#include <QVariantMap>
#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return 1;
    QDBusMessage reply;
    {
        // The message holds a copy of the pipe's writing end: gone with it, the pipe ends when
        // KWin has written the picture.
        QDBusMessage call =
            QDBusMessage::createMethodCall("org.kde.KWin", "/org/kde/KWin/ScreenShot2",
                                           "org.kde.KWin.ScreenShot2", "CaptureActiveScreen");
        const QVariantMap options{{"native-resolution", true}, {"include-cursor", false}};
        call << options << QVariant::fromValue(QDBusUnixFileDescriptor(fds[1]));
        ::close(fds[1]);
        reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 20000);
    }
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        std::fprintf(stderr, "kwin_screenshot: %s\n", qPrintable(reply.errorMessage()));
        return 1;
    }
    const QVariantMap result = qdbus_cast<QVariantMap>(reply.arguments().front());
    const int width = result.value("width").toInt();
    const int height = result.value("height").toInt();
    const int stride = result.value("stride").toInt();
    const auto format = static_cast<QImage::Format>(result.value("format").toInt());
    std::string data;
    char chunk[65536];
    for (ssize_t n; (n = ::read(fds[0], chunk, sizeof chunk)) != 0;) {
        if (n < 0) return 1;
        data.append(chunk, static_cast<std::size_t>(n));
    }
    ::close(fds[0]);
    if (width <= 0 || height <= 0 || data.size() < static_cast<std::size_t>(stride) * height) {
        std::fprintf(stderr, "kwin_screenshot: %dx%d, %zu bytes\n", width, height, data.size());
        return 1;
    }
    const QImage shot =
        QImage(reinterpret_cast<const uchar*>(data.data()), width, height, stride, format)
            .convertToFormat(QImage::Format_RGB888);
    std::printf("P6\n%d %d\n255\n", width, height);
    for (int y = 0; y < height; ++y)
        std::fwrite(shot.constScanLine(y), 3, static_cast<std::size_t>(width), stdout);
    return 0;
}
