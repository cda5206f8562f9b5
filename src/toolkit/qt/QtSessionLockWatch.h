#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include "core/Application.h"

class QDBusPendingCallWatcher;

namespace vp::ui {

// The session's lock as the desktop's D-Bus services tell it, each its own source of the model's
// lock: the login manager's LockedHint of this session (org.freedesktop.login1 on the system
// bus), and the screen saver services' ActiveChanged (org.freedesktop.ScreenSaver and
// org.gnome.ScreenSaver on the session bus). Each is asked once at start, as the program may
// start on a locked session, and then only heard: nothing is polled. Nothing is started for it
// either (no service is activated), and a bus or a service that is not there tells nothing.
class QtSessionLockWatch final : public QObject {
    Q_OBJECT

public:
    // The model must outlive this.
    explicit QtSessionLockWatch(Application& app);

private slots:
    void FreedesktopSaverChanged(bool active);
    void GnomeSaverChanged(bool active);
    void SessionPropertiesChanged(const QString& interface, const QVariantMap& changed,
                                  const QStringList& invalidated);

private:
    void WatchSavers();
    void WatchLoginManager();
    // Asks the session's LockedHint once its object is known.
    void AskLockedHint();
    // Runs `onReply` with the call's reply once it comes; errors are dropped.
    void OnReply(QDBusPendingCallWatcher* watcher,
                 void (QtSessionLockWatch::*onReply)(const QVariant& value));
    void TakeFreedesktopSaver(const QVariant& value);
    void TakeGnomeSaver(const QVariant& value);
    void TakeSession(const QVariant& value);
    void TakeLockedHint(const QVariant& value);

    Application& app_;
    QString sessionPath_;
};

}  // namespace vp::ui
