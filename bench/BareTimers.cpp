// The yardstick of the idle-cost benchmark: a bare Qt window with the overlay's five timers
// (50, 45, 100 once, 200 and 200 ms), each tick asking the X server for the key map and the
// pointer in one round trip, as the overlay's ticks do. Nothing else.
#include <xcb/xcb.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <cstdlib>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    auto* x11 = app.nativeInterface<QNativeInterface::QX11Application>();
    if (!x11) return 1;
    xcb_connection_t* c = x11->connection();
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;

    // Like the overlay, it takes no keyboard focus: typed keys go elsewhere for both.
    QWidget window(nullptr, Qt::WindowDoesNotAcceptFocus);
    window.setAttribute(Qt::WA_ShowWithoutActivating);
    window.setWindowTitle("Bare Timers");
    window.resize(32, 66);
    window.show();

    const auto ask = [c, root] {
        const xcb_query_keymap_cookie_t keys = xcb_query_keymap(c);
        const xcb_query_pointer_cookie_t pointer = xcb_query_pointer(c, root);
        std::free(xcb_query_keymap_reply(c, keys, nullptr));
        std::free(xcb_query_pointer_reply(c, pointer, nullptr));
    };
    for (const int interval : {50, 45, 100, 200, 200}) {
        auto* timer = new QTimer(&app);
        timer->setTimerType(Qt::PreciseTimer);
        timer->setSingleShot(interval == 100);
        QObject::connect(timer, &QTimer::timeout, ask);
        timer->start(interval);
    }
    return QApplication::exec();
}
