#include "platform/os/sleep_watch.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "platform/os/bus_wire.h"
#include "platform/os/session_bus.h"
#include "platform/os/shutdown_signals.h"

namespace {

constexpr const char* kLogin = "org.freedesktop.login1";
constexpr const char* kLoginPath = "/org/freedesktop/login1";
constexpr const char* kManager = "org.freedesktop.login1.Manager";
// A bus that does not answer in this time is taken as none.
constexpr int kBusDeadlineMs = 2000;

std::mutex changesLock;
std::vector<SleepChange> changes;

void Post(SleepChange change) {
  {
    std::lock_guard<std::mutex> hold(changesLock);
    changes.push_back(change);
  }
  WakeMainLoop();
}

// The watch that holds an inhibitor, for ReadyForSleep from the main loop.
std::mutex runningLock;
SleepWatch::Thread* running = nullptr;

}  // namespace

struct SleepWatch::Thread {
  // The main loop's asks reach the thread through this pipe: let go, or end.
  int asks[2] = {-1, -1};
  std::atomic<bool> ending{false};
  std::atomic<bool> releaseAsked{false};
  int bus = -1;
  uint32_t serial = 1;  // Hello's
  // The Inhibit call that waits for its answer, 0 when none does.
  uint32_t inhibitCall = 0;
  // The inhibitor's descriptor, -1 while none is held.
  int inhibitor = -1;
  // When the inhibitor goes even if the main loop is slow.
  std::optional<std::chrono::steady_clock::time_point> deadline;
  BusInbox inbox;
  std::thread worker;

  Thread() {
    if (::pipe2(asks, O_CLOEXEC | O_NONBLOCK) != 0) asks[0] = asks[1] = -1;
    worker = std::thread([this] { Run(); });
  }
  ~Thread() {
    ending = true;
    Poke();
    worker.join();
    for (int fd : asks)
      if (fd >= 0) ::close(fd);
  }

  void Poke() {
    char c = 0;
    if (asks[1] >= 0) (void)!::write(asks[1], &c, 1);
  }

  void Run() {
    if (Connect()) {
      {
        std::lock_guard<std::mutex> hold(runningLock);
        running = this;
      }
      Loop();
      std::lock_guard<std::mutex> hold(runningLock);
      running = nullptr;
    }
    Release();
    if (bus >= 0) ::close(bus);
  }

  bool Send(const std::string& bytes) {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kBusDeadlineMs);
    return BusSend(bus, bytes, until, RealWaitClock());
  }

  bool Connect() {
    const char* env = std::getenv("DBUS_SYSTEM_BUS_ADDRESS");
    std::string address = env && *env ? env : "unix:path=/var/run/dbus/system_bus_socket";
    // Asked with a deadline first: a bus that never answers would hold the thread's end.
    if (asks[0] < 0 || !SessionBusAnswers(address, kBusDeadlineMs)) return false;
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kBusDeadlineMs);
    bus = BusConnect(address, true, until, RealWaitClock());
    if (bus < 0) return false;
    std::string rule = std::string("type='signal',sender='") + kLogin + "',interface='" + kManager +
                       "',member='PrepareForSleep',path='" + kLoginPath + "'";
    if (!Send(BusMethodCall(++serial, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                            "org.freedesktop.DBus", "AddMatch", "s", BusStrings({rule}))) ||
        !Inhibit())
      return false;
    // No logind, or one that refuses us: nothing to watch.
    while (inhibitCall && !ending) {
      pollfd p{bus, POLLIN, 0};
      int left = RealWaitClock().MillisLeft(until);
      if (left == 0 || ::poll(&p, 1, left) != 1 || !Receive()) return false;
    }
    return inhibitor >= 0;
  }

  bool Inhibit() {
    if (inhibitor >= 0 || inhibitCall) return true;
    inhibitCall = ++serial;
    return Send(BusMethodCall(
        inhibitCall, kLogin, kLoginPath, kManager, "Inhibit", "ssss",
        BusStrings({"sleep", "Tolvarek", "Writes the armed event before sleep", "delay"})));
  }

  // What the bus sent, with the descriptors it passed; false once it is gone.
  bool Receive() {
    char buffer[4096];
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * 16)];
    iovec io{buffer, sizeof buffer};
    msghdr msg{};
    msg.msg_iov = &io;
    msg.msg_iovlen = 1;
    msg.msg_control = control;
    msg.msg_controllen = sizeof control;
    ssize_t n = ::recvmsg(bus, &msg, MSG_CMSG_CLOEXEC | MSG_DONTWAIT);
    if (n < 0) return errno == EAGAIN || errno == EINTR;
    std::vector<int> fds;
    for (cmsghdr* c = CMSG_FIRSTHDR(&msg); c; c = CMSG_NXTHDR(&msg, c))
      if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_RIGHTS) {
        size_t count = (c->cmsg_len - CMSG_LEN(0)) / sizeof(int);
        for (size_t i = 0; i < count; ++i) {
          int fd;
          std::memcpy(&fd, CMSG_DATA(c) + i * sizeof(int), sizeof fd);
          fds.push_back(fd);
        }
      }
    inbox.Add(std::string_view(buffer, static_cast<size_t>(n)), fds);
    if (n == 0) return false;
    for (;;) {
      BusMessage m;
      int got = inbox.Next(&m, &fds);
      if (got < 0) return false;  // no bus speaks so
      if (got == 0) return true;
      Take(m, fds);
      for (int fd : fds)
        if (fd >= 0) ::close(fd);
    }
  }

  // One message; a descriptor it keeps is taken out of fds.
  void Take(const BusMessage& m, std::vector<int>& fds) {
    uint32_t value = 0;
    if (inhibitCall && m.replySerial == inhibitCall &&
        (m.type == BusMessage::Return || m.type == BusMessage::Error)) {
      inhibitCall = 0;
      if (m.type == BusMessage::Return && m.signature == "h" && m.FirstU32(&value) &&
          value < fds.size()) {
        inhibitor = fds[value];
        fds[value] = -1;
      }
      return;
    }
    // Only a broadcast: the bus hands us those from logind alone, but any
    // peer may send a signal addressed to us.
    if (m.type == BusMessage::Signal && m.destination.empty() && m.member == "PrepareForSleep" &&
        m.interface == kManager && m.path == kLoginPath && m.signature == "b" && m.FirstU32(&value))
      PrepareForSleep(value != 0);
  }

  void Loop() {
    while (!ending) {
      if (releaseAsked.exchange(false)) Release();
      int timeout = -1;
      if (deadline)
        timeout = static_cast<int>(std::max<long long>(
            0, std::chrono::ceil<std::chrono::milliseconds>(*deadline -
                                                            std::chrono::steady_clock::now())
                   .count()));
      pollfd p[2] = {{bus, POLLIN, 0}, {asks[0], POLLIN, 0}};
      int ready = ::poll(p, 2, timeout);
      if (ready < 0 && errno != EINTR) return;
      if (deadline && std::chrono::steady_clock::now() >= *deadline) Release();
      if (p[1].revents & POLLIN) {
        char drain[64];
        while (::read(asks[0], drain, sizeof drain) > 0) {
        }
      }
      if ((p[0].revents & (POLLIN | POLLHUP | POLLERR)) && !Receive()) return;
    }
  }

  void Release() {
    deadline.reset();
    if (inhibitor >= 0) ::close(inhibitor);
    inhibitor = -1;
  }

  void PrepareForSleep(bool sleeping) {
    if (!sleeping) {
      Release();
      Inhibit();
      Post(SleepChange::Resumed);
      return;
    }
    // The main loop may be busy: the machine sleeps after a moment all the same.
    if (inhibitor >= 0 && !deadline)
      deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kMostSleepDelayMs);
    Post(SleepChange::Sleeping);
  }
};

SleepWatch::SleepWatch() : thread_(std::make_unique<Thread>()) {}

SleepWatch::~SleepWatch() = default;

std::vector<SleepChange> TakeSleepChanges() {
  std::lock_guard<std::mutex> hold(changesLock);
  std::vector<SleepChange> taken;
  taken.swap(changes);
  return taken;
}

void ReadyForSleep() {
  std::lock_guard<std::mutex> hold(runningLock);
  if (!running) return;
  // On the watch's thread, which alone touches the inhibitor.
  running->releaseAsked = true;
  running->Poke();
}
