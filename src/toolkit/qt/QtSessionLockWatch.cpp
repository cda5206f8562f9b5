#include "QtSessionLockWatch.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QtGlobal>

namespace vp::ui {

namespace {

constexpr const char* kLogin = "org.freedesktop.login1";
constexpr const char* kLoginPath = "/org/freedesktop/login1";
constexpr const char* kSession = "org.freedesktop.login1.Session";
constexpr const char* kProperties = "org.freedesktop.DBus.Properties";
constexpr const char* kSaver = "org.freedesktop.ScreenSaver";
constexpr const char* kGnomeSaver = "org.gnome.ScreenSaver";

// A call that starts no service: a screen saver that does not run is not to be started for it.
QDBusMessage Call(const QString& service, const QString& path, const QString& interface,
                  const QString& method, const QVariantList& arguments = {}) {
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, interface, method);
    call.setAutoStartService(false);
    call.setArguments(arguments);
    return call;
}

}  // namespace

QtSessionLockWatch::QtSessionLockWatch(Application& app) : app_(app) {
    WatchSavers();
    WatchLoginManager();
}

void QtSessionLockWatch::OnReply(QDBusPendingCallWatcher* watcher,
                                 void (QtSessionLockWatch::*onReply)(const QVariant& value)) {
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, onReply](QDBusPendingCallWatcher* done) {
                const QDBusMessage reply = done->reply();
                done->deleteLater();
                if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
                    (this->*onReply)(reply.arguments().constFirst());
            });
}

void QtSessionLockWatch::WatchSavers() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return;
    // From any sender and any path: desktops serve the interface under more than one path.
    bus.connect(QString(), QString(), kSaver, "ActiveChanged", this,
                SLOT(FreedesktopSaverChanged(bool)));
    bus.connect(QString(), QString(), kGnomeSaver, "ActiveChanged", this,
                SLOT(GnomeSaverChanged(bool)));
    OnReply(
        new QDBusPendingCallWatcher(
            bus.asyncCall(Call(kSaver, "/org/freedesktop/ScreenSaver", kSaver, "GetActive")), this),
        &QtSessionLockWatch::TakeFreedesktopSaver);
    OnReply(new QDBusPendingCallWatcher(bus.asyncCall(Call(kGnomeSaver, "/org/gnome/ScreenSaver",
                                                           kGnomeSaver, "GetActive")),
                                        this),
            &QtSessionLockWatch::TakeGnomeSaver);
}

void QtSessionLockWatch::WatchLoginManager() {
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected()) return;
    // "auto" is the caller's session, or else the display session of the caller's user.
    const QString id = qEnvironmentVariableIsEmpty("XDG_SESSION_ID")
                           ? QStringLiteral("auto")
                           : qEnvironmentVariable("XDG_SESSION_ID");
    OnReply(new QDBusPendingCallWatcher(
                bus.asyncCall(
                    Call(kLogin, kLoginPath, "org.freedesktop.login1.Manager", "GetSession", {id})),
                this),
            &QtSessionLockWatch::TakeSession);
}

void QtSessionLockWatch::TakeSession(const QVariant& value) {
    sessionPath_ = value.value<QDBusObjectPath>().path();
    if (sessionPath_.isEmpty()) return;
    QDBusConnection bus = QDBusConnection::systemBus();
    // Heard before it is asked, so that no change in between is missed.
    bus.connect(kLogin, sessionPath_, kProperties, "PropertiesChanged", this,
                SLOT(SessionPropertiesChanged(QString, QVariantMap, QStringList)));
    AskLockedHint();
}

void QtSessionLockWatch::AskLockedHint() {
    OnReply(new QDBusPendingCallWatcher(
                QDBusConnection::systemBus().asyncCall(Call(
                    kLogin, sessionPath_, kProperties, "Get", {QString(kSession), "LockedHint"})),
                this),
            &QtSessionLockWatch::TakeLockedHint);
}

void QtSessionLockWatch::TakeLockedHint(const QVariant& value) {
    const QVariant hint =
        value.canConvert<QDBusVariant>() ? value.value<QDBusVariant>().variant() : value;
    if (hint.userType() == QMetaType::Bool)
        app_.ReportLock(LockSource::kLoginManager, hint.toBool());
}

void QtSessionLockWatch::SessionPropertiesChanged(const QString& interface,
                                                  const QVariantMap& changed,
                                                  const QStringList& invalidated) {
    if (interface != kSession) return;
    if (const auto it = changed.find("LockedHint"); it != changed.end())
        TakeLockedHint(*it);
    else if (invalidated.contains("LockedHint"))
        AskLockedHint();
}

void QtSessionLockWatch::TakeFreedesktopSaver(const QVariant& value) {
    if (value.userType() == QMetaType::Bool) FreedesktopSaverChanged(value.toBool());
}

void QtSessionLockWatch::TakeGnomeSaver(const QVariant& value) {
    if (value.userType() == QMetaType::Bool) GnomeSaverChanged(value.toBool());
}

void QtSessionLockWatch::FreedesktopSaverChanged(bool active) {
    app_.ReportLock(LockSource::kScreenSaverService, active);
}

void QtSessionLockWatch::GnomeSaverChanged(bool active) {
    app_.ReportLock(LockSource::kGnomeScreenSaverService, active);
}

}  // namespace vp::ui
