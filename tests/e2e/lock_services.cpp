// Stand-ins for the desktop's services that tell of the session's lock, for the end-to-end tests:
// the screen saver services on the session bus and the login manager on the system bus (each bus
// as DBUS_SESSION_BUS_ADDRESS and DBUS_SYSTEM_BUS_ADDRESS name it). Each serves what the program
// asks of it and announces changes as the real ones do:
//   --saver   org.freedesktop.ScreenSaver: GetActive, and ActiveChanged(b)
//   --gnome   org.gnome.ScreenSaver: the same
//   --login   org.freedesktop.login1: Manager.GetSession(s) and GetSessionByPID(u) give the one
//             session; its Session.SetLockedHint(b) and Properties.Get/GetAll, and
//             PropertiesChanged for LockedHint
// Prints "ready" once every name is owned. Lines on stdin change the state: "saver 1",
// "gnome 0", "login 1"; each is answered with "ok" once its news is sent.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QSocketNotifier>
#include <QStringList>
#include <cstdio>
#include <cstring>
#include <functional>
#include <iostream>
#include <string>

namespace {

constexpr const char* kSessionPath = "/org/freedesktop/login1/session/c1";
constexpr const char* kSessionInterface = "org.freedesktop.login1.Session";
constexpr const char* kProperties = "org.freedesktop.DBus.Properties";

// One object answering its methods through a handler: no generated code.
class Served final : public QDBusVirtualObject {
public:
    using Handler = std::function<bool(const QDBusMessage&, const QDBusConnection&)>;
    explicit Served(Handler handler) : handler_(std::move(handler)) {}
    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        return handler_(message, connection);
    }

private:
    Handler handler_;
};

struct Saver {
    QString service;
    QString path;
    bool active = false;
};

bool Own(QDBusConnection bus, const QString& name) {
    if (!bus.isConnected()) {
        std::fprintf(stderr, "no bus for %s\n", qPrintable(name));
        return false;
    }
    if (!bus.registerService(name)) {
        std::fprintf(stderr, "cannot own %s\n", qPrintable(name));
        return false;
    }
    return true;
}

void Announce(const Saver& saver) {
    QDBusMessage signal = QDBusMessage::createSignal(saver.path, saver.service, "ActiveChanged");
    signal << saver.active;
    QDBusConnection::sessionBus().send(signal);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    Saver saver{"org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver"};
    Saver gnome{"org.gnome.ScreenSaver", "/org/gnome/ScreenSaver"};
    bool lockedHint = false;

    auto serveSaver = [](Saver& s) {
        auto* object = new Served([&s](const QDBusMessage& m, const QDBusConnection& bus) {
            if (m.member() != "GetActive") return false;
            bus.send(m.createReply(QVariantList{s.active}));
            return true;
        });
        return Own(QDBusConnection::sessionBus(), s.service) &&
               QDBusConnection::sessionBus().registerVirtualObject(s.path, object);
    };
    if (args.contains("--saver") && !serveSaver(saver)) return 1;
    if (args.contains("--gnome") && !serveSaver(gnome)) return 1;

    auto announceHint = [&lockedHint] {
        QDBusMessage signal =
            QDBusMessage::createSignal(kSessionPath, kProperties, "PropertiesChanged");
        signal << QString(kSessionInterface) << QVariantMap{{"LockedHint", lockedHint}}
               << QStringList();
        QDBusConnection::systemBus().send(signal);
    };
    if (args.contains("--login")) {
        QDBusConnection bus = QDBusConnection::systemBus();
        auto* manager = new Served([](const QDBusMessage& m, const QDBusConnection& b) {
            if (m.member() != "GetSession" && m.member() != "GetSessionByPID") return false;
            b.send(m.createReply(QVariantList{QVariant::fromValue(QDBusObjectPath(kSessionPath))}));
            return true;
        });
        // Any session's path stands for the one session, "auto" among them.
        auto* session = new Served([&](const QDBusMessage& m, const QDBusConnection& b) {
            if (m.interface() == kSessionInterface && m.member() == "SetLockedHint") {
                lockedHint = m.arguments().value(0).toBool();
                b.send(m.createReply());
                announceHint();
                return true;
            }
            if (m.interface() == kProperties && m.member() == "Get" &&
                m.arguments().value(1).toString() == "LockedHint") {
                b.send(m.createReply(QVariantList{QVariant::fromValue(QDBusVariant(lockedHint))}));
                return true;
            }
            if (m.interface() == kProperties && m.member() == "GetAll") {
                b.send(m.createReply(QVariantList{QVariantMap{{"LockedHint", lockedHint}}}));
                return true;
            }
            return false;
        });
        if (!Own(bus, "org.freedesktop.login1") ||
            !bus.registerVirtualObject("/org/freedesktop/login1", manager,
                                       QDBusConnection::SingleNode) ||
            !bus.registerVirtualObject("/org/freedesktop/login1/session", session,
                                       QDBusConnection::SubPath))
            return 1;
    }

    QSocketNotifier input(0, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        std::string line;
        if (!std::getline(std::cin, line)) {
            QCoreApplication::exit(0);
            return;
        }
        const QStringList words = QString::fromStdString(line).split(' ', Qt::SkipEmptyParts);
        const bool on = words.value(1) == "1";
        if (words.value(0) == "saver") {
            saver.active = on;
            Announce(saver);
        } else if (words.value(0) == "gnome") {
            gnome.active = on;
            Announce(gnome);
        } else if (words.value(0) == "login") {
            lockedHint = on;
            announceHint();
        }
        std::puts("ok");
        std::fflush(stdout);
    });
    std::puts("ready");
    std::fflush(stdout);
    return QCoreApplication::exec();
}
