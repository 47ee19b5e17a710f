// A tray watcher that never answers: takes the watcher's name on the session
// bus, says "ready", then stops itself, so every call to it waits in vain.
// Usage: hung_watcher (on the session bus of DBUS_SESSION_BUS_ADDRESS)
#include <QCoreApplication>
#include <QDBusConnection>
#include <csignal>
#include <cstdio>

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.registerService("org.kde.StatusNotifierWatcher")) return 1;
  std::printf("ready\n");
  std::fflush(stdout);
  std::raise(SIGSTOP);
  return 0;
}
