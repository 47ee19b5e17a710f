// Desktop notifications over D-Bus (org.freedesktop.Notifications): a notice
// that stays until the user dismisses it. Nothing is shown, and nothing waits,
// where no notification service answers. And the tray watcher, asked without
// waiting before Qt asks it with calls that do wait.
#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <filesystem>
#include <functional>
#include <map>

// Sends a notification on bus; returns at once. The service's answer, if any, is not awaited.
void PostNotification(const QDBusConnection& bus, const QString& summary, const QString& body);
// Whether a session bus is there to be reached without starting one.
bool SessionBusIsThere();

// Asks once, without waiting, whether Qt's own tray check may be made: done
// gets true when no tray watcher is on the bus (then Qt asks the bus, which
// answers at once) or the watcher answered us, false when it did not answer
// within two seconds. done runs in context's thread, never after context is gone.
void AskTrayWatcher(QObject* context, const std::function<void(bool mayAskQt)>& done);

// Notices of a failed program that offer "Show Output" where the server
// offers actions: the server is asked at each notice (they are rare), the id
// it gives is kept with the file, and open gets the file when the user picks
// the action. Where the server has no actions the notice is posted plain.
class OutputNotices : public QObject {
  Q_OBJECT

 public:
  OutputNotices(const QDBusConnection& bus, std::function<void(const std::filesystem::path&)> open);
  void Post(const QString& summary, const QString& body, const std::filesystem::path& output);

 private slots:
  void ActionInvoked(uint id, const QString& action);
  void Closed(uint id, uint reason);

 private:
  void PostWithAction(const QString& summary, const QString& body,
                      const std::filesystem::path& output);
  QDBusConnection bus_;
  std::function<void(const std::filesystem::path&)> open_;
  std::map<uint, std::filesystem::path> files_;
};
