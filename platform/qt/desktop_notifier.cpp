#include "platform/qt/desktop_notifier.h"

#include <QDBusMessage>
#include <QFileInfo>
#include <QVariantMap>

void PostNotification(const QDBusConnection& bus, const QString& summary, const QString& body) {
  if (!bus.isConnected()) return;
  QDBusMessage call = QDBusMessage::createMethodCall("org.freedesktop.Notifications",
                                                     "/org/freedesktop/Notifications",
                                                     "org.freedesktop.Notifications", "Notify");
  // Critical urgency and no timeout: the notice stays until dismissed.
  QVariantMap hints;
  hints.insert("urgency", QVariant::fromValue(static_cast<uchar>(2)));
  hints.insert("desktop-entry", QString("tolvarek"));
  call << QString("Tolvarek") << 0u << QString("tolvarek") << summary << body << QStringList()
       << hints << 0;
  // Sent, not called: no service, no answer, no wait.
  call.setAutoStartService(false);
  bus.send(call);
}

bool SessionBusIsThere() {
  // Never autolaunch a bus of our own just for a notice.
  if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) return true;
  QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  return !runtime.isEmpty() && QFileInfo::exists(runtime + "/bus");
}
