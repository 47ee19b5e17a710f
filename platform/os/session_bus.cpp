/*
 * SettleSessionBus picks an address, tries it under a deadline and writes the outcome back to the
 * environment, so it must run before anything connects to the bus or reads the environment on
 * another thread.
 */
#include "platform/os/session_bus.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/os/bus_wire.h"
#include "platform/os/wait_clock.h"
#include "platform/os/win_exec.h"

namespace {
using TimePoint = WaitClock::TimePoint;
}  // namespace

std::string SessionBusAddress() {
  if (const char* a = std::getenv("DBUS_SESSION_BUS_ADDRESS"); a && *a) return a;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (!runtime || *runtime != '/') return "";
  std::string bus = std::string(runtime) + "/bus";
  struct stat st {};
  // The name must be a socket of our own user; a plain file or another user's socket counts as no
  // bus.
  if (::stat(bus.c_str(), &st) != 0 || !S_ISSOCK(st.st_mode) || st.st_uid != ::geteuid()) return "";
  return "unix:path=" + bus;
}

bool SessionBusAnswers(const std::string& address, int timeoutMs) {
  return SessionBusAnswers(address, timeoutMs, RealWaitClock());
}

bool SessionBusAnswers(const std::string& address, int timeoutMs, WaitClock& clock) {
  // One deadline for both steps: if connecting takes 300 of 1000 ms, 700 are left for the answer.
  const TimePoint until = clock.Now() + std::chrono::milliseconds(timeoutMs);
  int fd = BusConnect(address, false, until, clock);
  std::string reply;
  bool answered = fd >= 0 && BusReadUntil(fd, "", &reply, until, clock);
  if (fd >= 0) ::close(fd);
  return answered;
}

void SettleSessionBus(int timeoutMs) {
  static bool settled = false;
  if (settled) return;
  settled = true;
  std::string address = SessionBusAddress();
  bool answers = !address.empty() && SessionBusAnswers(address, timeoutMs);
  // An address we cannot ask (tcp:, unixexec:) is left as the user set it.
  bool askable = address.rfind("unix:", 0) == 0;
  // An empty address goes on, to be replaced by kNoSessionBus below.
  if (!address.empty() && !askable) return;
  // Comes before setenv, while the variable still holds what the user set.
  KeepForStartedPrograms("DBUS_SESSION_BUS_ADDRESS");
  ::setenv("DBUS_SESSION_BUS_ADDRESS", answers ? address.c_str() : kNoSessionBus, 1);
}
