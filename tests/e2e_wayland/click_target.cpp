// A window that tells each mouse press it gets: "clicked X Y" on stdout, in its own pixels. The
// Wayland tests put it below the overlay to see which clicks go through; sway tiles it over the
// whole output, so its pixels are the screen's.
#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>
#include <cstdio>

namespace {

// A colour no picture of the overlay has, so the cut parts of the overlay show it.
constexpr QRgb kBackground = qRgb(0, 96, 160);

class ClickTarget : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(kBackground));
    }

    void mousePressEvent(QMouseEvent* event) override {
        const QPoint at = event->position().toPoint();
        // Flushed at once: the test reads each line while the window lives on.
        std::printf("clicked %d %d\n", at.x(), at.y());
        std::fflush(stdout);
    }
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ClickTarget target;
    target.setWindowTitle("click target");
    target.show();
    std::printf("shown\n");
    std::fflush(stdout);
    return QApplication::exec();
}
