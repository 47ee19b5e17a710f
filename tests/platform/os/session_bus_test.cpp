/*
 * Checks which session bus address is chosen and whether the bus behind an address really answers.
 * Its two kinds of peer, a socket that never replies and a dbus-daemon started for the test,
 * listen in a temporary folder, apart from the user's own bus.
 */
#include "platform/os/session_bus.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

#include "tests/support/app_fixture.h"
#include "tests/support/virtual_wait_clock.h"

namespace {

// A socket at path that takes connections into its queue and never answers.
int SilentListener(const std::filesystem::path& path) {
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un a{};
  a.sun_family = AF_UNIX;
  // sun_path is a short fixed array and a longer path would be cut, so the folder's path must be
  // short.
  std::snprintf(a.sun_path, sizeof a.sun_path, "%s", path.c_str());
  // The kernel completes connections into the listen queue without an accept, so connecting
  // succeeds and only the missing reply gives the listener away.
  if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, 8) != 0) return -1;
  return fd;
}

// A real bus of our own, on path; its pid, or -1.
pid_t StartBus(const std::filesystem::path& path) {
  pid_t pid = ::fork();
  if (pid == 0) {
    std::string address = "--address=unix:path=" + path.string();
    ::execlp("dbus-daemon", "dbus-daemon", "--session", "--nofork", "--nosyslog", address.c_str(),
             nullptr);
    ::_exit(127);
  }
  // Waits up to 600 times 50 ms, 30 seconds, for the socket to appear. A child that has ended, as
  // when dbus-daemon is not installed, gives -1 at once.
  for (int i = 0; i < 600 && pid > 0; ++i) {
    if (std::filesystem::exists(path)) return pid;
    if (::waitpid(pid, nullptr, WNOHANG) == pid) return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return -1;
}

TEST(SessionBus, OnlyABusThatAnswersHelloCounts) {
  TempDir dir{TempDir::ForSockets{}};
  const std::filesystem::path silent = dir.Path() / "silent", real = dir.Path() / "bus";
  int fd = SilentListener(silent);
  ASSERT_GE(fd, 0);
  pid_t bus = StartBus(real);
  struct Case {
    const char* name;
    std::string address;
    bool answers;
  } cases[] = {
      {"accepts and never answers", "unix:path=" + silent.string(), false},
      {"nobody there", "unix:path=" + (dir.Path() / "none").string(), false},
      {"the address that fails at once", kNoSessionBus, false},
      {"not a unix socket", "tcp:host=127.0.0.1,port=1", false},
      {"a bus", "unix:path=" + real.string() + ",guid=0123", true},
  };
  for (const Case& c : cases) {
    // Without a daemon only this row fails; the others still run.
    if (c.answers && bus < 0) {
      ADD_FAILURE() << "dbus-daemon did not start";
      continue;
    }
    // A real daemon needs real time to reply, so this call gets no virtual clock.
    if (c.answers) {
      EXPECT_TRUE(SessionBusAnswers(c.address, 2000)) << c.name;
      continue;
    }
    // Those that fail wait on a virtual clock: the two seconds pass at once.
    VirtualWaitClock clock;
    EXPECT_FALSE(SessionBusAnswers(c.address, 2000, clock)) << c.name;
    EXPECT_FALSE(clock.WaitedWithoutLimit()) << c.name;
    EXPECT_LE(clock.Waited(), std::chrono::milliseconds(2000)) << c.name;
  }
  ::close(fd);
  if (bus > 0) {
    ::kill(bus, SIGTERM);
    ::waitpid(bus, nullptr, 0);
  }
}

TEST(SessionBus, WithoutAnAddressOnlyTheUsersOwnRuntimeBusIsTaken) {
  TempDir dir{TempDir::ForSockets{}};
  ScopedEnv address("DBUS_SESSION_BUS_ADDRESS", nullptr);
  ScopedEnv runtime("XDG_RUNTIME_DIR", dir.Path().c_str());
  EXPECT_EQ(SessionBusAddress(), "") << "no bus there: none, and none is started";
  int fd = SilentListener(dir.Path() / "bus");
  ASSERT_GE(fd, 0);
  // The silent listener is enough: choosing an address does not test whether anything answers.
  EXPECT_EQ(SessionBusAddress(), "unix:path=" + (dir.Path() / "bus").string());
  // The variable goes before the runtime folder's bus, even though that one is there.
  ScopedEnv set("DBUS_SESSION_BUS_ADDRESS", "unix:path=/run/elsewhere");
  EXPECT_EQ(SessionBusAddress(), "unix:path=/run/elsewhere");
  ::close(fd);
}

}  // namespace
