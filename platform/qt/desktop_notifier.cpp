/*
 * Posts desktop notices over D-Bus and probes the tray watcher, taking replies in callbacks from
 * the event loop. A notice without a file is sent and forgotten. One with a file first asks what
 * the server can do, then is posted with an action, and the id from the reply is stored with the
 * file. The server's later signals look that id up to open the file or drop the entry.
 * AskTrayWatcher chains two calls of its own and hands the verdict to its callback.
 */
#include "platform/qt/desktop_notifier.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QFileInfo>
#include <QVariantMap>

namespace {

// Serves as both the bus name and the interface name in the calls below.
const char* const kService = "org.freedesktop.Notifications";
const char* const kPath = "/org/freedesktop/Notifications";
const char* const kShowOutput = "show-output";
// Ids kept for actions; older notices are long gone from the screen.
constexpr size_t kKeptIds = 100;

QDBusMessage NotifyCall(const QString& summary, const QString& body, const QStringList& actions) {
  QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kService, "Notify");
  // Critical urgency and no timeout: the notice stays until dismissed.
  QVariantMap hints;
  // The C++ types decide the D-Bus types sent: urgency has to go as a byte, the replaced id (0u,
  // none) unsigned and the timeout signed.
  hints.insert("urgency", QVariant::fromValue(static_cast<uchar>(2)));
  hints.insert("desktop-entry", QString("tolvarek"));
  call << QString("Tolvarek") << 0u << QString("tolvarek") << summary << body << actions << hints
       << 0;
  call.setAutoStartService(false);
  return call;
}

}  // namespace

void PostNotification(const QDBusConnection& bus, const QString& summary, const QString& body) {
  if (!bus.isConnected()) return;
  // Sent, not called: no service, no answer, no wait.
  bus.send(NotifyCall(summary, body, {}));
}

OutputNotices::OutputNotices(const QDBusConnection& bus,
                             std::function<void(const std::filesystem::path&)> open)
    : bus_(bus), open_(std::move(open)) {
  // Slots are matched by these strings at run time, so a changed parameter type in ActionInvoked
  // or Closed must be changed here too.
  bus_.connect(QString(), kPath, kService, "ActionInvoked", this,
               SLOT(ActionInvoked(uint, QString)));
  bus_.connect(QString(), kPath, kService, "NotificationClosed", this, SLOT(Closed(uint, uint)));
}

void OutputNotices::Post(const QString& summary, const QString& body,
                         const std::filesystem::path& output) {
  if (!bus_.isConnected()) return;
  if (output.empty()) return PostNotification(bus_, summary, body);
  QDBusMessage caps = QDBusMessage::createMethodCall(kService, kPath, kService, "GetCapabilities");
  caps.setAutoStartService(false);
  // The watcher is a child of this object, so an answer still pending is dropped with it. Post has
  // returned by the time the lambda runs, hence the copies it captures.
  auto* asked = new QDBusPendingCallWatcher(bus_.asyncCall(caps), this);
  connect(asked, &QDBusPendingCallWatcher::finished, this,
          [this, summary, body, output](QDBusPendingCallWatcher* w) {
            w->deleteLater();
            QDBusPendingReply<QStringList> reply = *w;
            // An error, as when no service runs, also leads to the plain notice.
            if (!reply.isError() && reply.value().contains("actions"))
              PostWithAction(summary, body, output);
            else
              PostNotification(bus_, summary, body);
          });
}

void OutputNotices::PostWithAction(const QString& summary, const QString& body,
                                   const std::filesystem::path& output) {
  // Actions go in pairs, key then label; the key is what ActionInvoked gets back.
  QDBusMessage call = NotifyCall(summary, body, {kShowOutput, "Show Output"});
  auto* posted = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
  connect(posted, &QDBusPendingCallWatcher::finished, this,
          [this, output](QDBusPendingCallWatcher* w) {
            w->deleteLater();
            QDBusPendingReply<uint> reply = *w;
            if (reply.isError()) return;
            // The map is sorted by id, so with 100 kept the lowest goes, which is the oldest as
            // long as the server counts upwards.
            if (files_.size() >= kKeptIds) files_.erase(files_.begin());
            files_[reply.value()] = output;
          });
}

void OutputNotices::ActionInvoked(uint id, const QString& action) {
  auto it = files_.find(id);
  if (it == files_.end() || action != kShowOutput) return;
  // Copied so that the path stays valid even if the entry is erased while open_ runs.
  std::filesystem::path file = it->second;
  if (open_) open_(file);
}

void OutputNotices::Closed(uint id, uint) {
  files_.erase(id);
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
  return e != QDBusError::NoReply && e != QDBusError::Timeout && e != QDBusError::TimedOut &&
         e != QDBusError::Disconnected;
}

}  // namespace

// Without a bus connection done runs before this returns, so the caller must have its state ready
// first.
void AskTrayWatcher(QObject* context, const std::function<void(bool mayAskQt)>& done) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return done(true);
  QDBusMessage has = QDBusMessage::createMethodCall("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                    "org.freedesktop.DBus", "NameHasOwner");
  has << QString(kWatcher);
  auto* owner = new QDBusPendingCallWatcher(bus.asyncCall(has, kWatcherAnswerMs), context);
  QObject::connect(
      owner, &QDBusPendingCallWatcher::finished, context,
      [context, done, bus](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        QDBusPendingReply<bool> reply = *w;
        // Here the bus itself failed to answer, so Qt's waiting calls could hang as well; a plain
        // "no owner" is an answer and allows them.
        if (reply.isError()) return done(false);
        if (!reply.value()) return done(true);
        // What Qt reads first, asked here without waiting.
        QDBusMessage get = QDBusMessage::createMethodCall(kWatcher, "/StatusNotifierWatcher",
                                                          "org.freedesktop.DBus.Properties", "Get");
        get << QString(kWatcher) << QString("IsStatusNotifierHostRegistered");
        get.setAutoStartService(false);
        // Each of the two calls has its own 2000 ms, so a slow first answer and a silent watcher
        // can put the verdict off to nearly four seconds.
        auto* asked = new QDBusPendingCallWatcher(bus.asyncCall(get, kWatcherAnswerMs), context);
        QObject::connect(asked, &QDBusPendingCallWatcher::finished, context,
                         [done](QDBusPendingCallWatcher* a) {
                           a->deleteLater();
                           done(Answered(*a));
                         });
      });
}
