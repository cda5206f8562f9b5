#include "QtOnWayland.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace vp::ui {

namespace {

constexpr const char* kBufferVariable = "QT_WAYLAND_CLIENT_BUFFER_INTEGRATION";
QtMessageHandler previousHandler = nullptr;

bool IsKnownNoise(const QString& message) {
    return message.startsWith(QLatin1String("Failed to load client buffer integration")) ||
           message.startsWith(QLatin1String("Available client buffer integrations")) ||
           message.contains(QLatin1String("systemTrayWindowChanged"));
}

void LeaveOutKnownNoise(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type != QtCriticalMsg && type != QtFatalMsg && IsKnownNoise(message)) return;
    if (previousHandler) previousHandler(type, context, message);
}

}  // namespace

void PrepareQtForWayland() {
    if (!qEnvironmentVariableIsSet(kBufferVariable)) qputenv(kBufferVariable, "none");
    previousHandler = qInstallMessageHandler(&LeaveOutKnownNoise);
}

}  // namespace vp::ui
