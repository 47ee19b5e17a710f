/*
 * Sends notices to the desktop's notification service and finds out, by asynchronous D-Bus calls,
 * whether a tray watcher responds. PostNotification takes the bus from its caller, who can ask
 * SessionBusIsThere first, as that looks only at the environment and the file system.
 * AskTrayWatcher chains two calls, first whether the watcher's name has an owner, then a property
 * read from that owner, and hands the verdict to done.
 */
#include "platform/qt/desktop_notifier.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QFileInfo>
#include <QVariantMap>

void PostNotification(const QDBusConnection& bus, const QString& summary, const QString& body) {
  if (!bus.isConnected()) return;
  QDBusMessage call = QDBusMessage::createMethodCall("org.freedesktop.Notifications",
                                                     "/org/freedesktop/Notifications",
                                                     "org.freedesktop.Notifications", "Notify");
  // Critical urgency and no timeout: the notice stays until dismissed.
  QVariantMap hints;
  // The notification specification types urgency as a byte; a plain int would go out as another
  // D-Bus type.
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

namespace {

const char* const kWatcher = "org.kde.StatusNotifierWatcher";
constexpr int kWatcherAnswerMs = 2000;

// The watcher answered, if only with an error; only no answer at all is none.
bool Answered(const QDBusPendingCall& call) {
  if (!call.isError()) return true;
  QDBusError::ErrorType e = call.error().type();
  // An error reply, such as one for an unknown property, still proves that the watcher responds,
  // so it counts as an answer.
  return e != QDBusError::NoReply && e != QDBusError::Timeout && e != QDBusError::TimedOut &&
         e != QDBusError::Disconnected;
}

}  // namespace

void AskTrayWatcher(QObject* context, const std::function<void(bool mayAskQt)>& done) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  // Here done runs before AskTrayWatcher returns, so the caller's state must be ready for it by
  // the time of the call.
  if (!bus.isConnected()) return done(true);
  QDBusMessage has = QDBusMessage::createMethodCall("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                    "org.freedesktop.DBus", "NameHasOwner");
  has << QString(kWatcher);
  // The context is both parent and receiver: destroying it deletes the pending watcher and drops
  // the connection, so done is not called afterwards.
  auto* owner = new QDBusPendingCallWatcher(bus.asyncCall(has, kWatcherAnswerMs), context);
  QObject::connect(
      owner, &QDBusPendingCallWatcher::finished, context,
      [context, done, bus](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        QDBusPendingReply<bool> reply = *w;
        if (reply.isError()) return done(false);
        if (!reply.value()) return done(true);
        // What Qt reads first, asked here without waiting.
        QDBusMessage get = QDBusMessage::createMethodCall(kWatcher, "/StatusNotifierWatcher",
                                                          "org.freedesktop.DBus.Properties", "Get");
        get << QString(kWatcher) << QString("IsStatusNotifierHostRegistered");
        get.setAutoStartService(false);
        // This call gets its own 2000 ms, so with a slow first answer the verdict can take up to
        // about four seconds.
        auto* asked = new QDBusPendingCallWatcher(bus.asyncCall(get, kWatcherAnswerMs), context);
        QObject::connect(asked, &QDBusPendingCallWatcher::finished, context,
                         [done](QDBusPendingCallWatcher* a) {
                           a->deleteLater();
                           done(Answered(*a));
                         });
      });
}
