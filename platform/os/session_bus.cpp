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

#include "platform/os/wait_clock.h"
#include "platform/os/win_exec.h"

namespace {

using TimePoint = WaitClock::TimePoint;

// Unescapes a D-Bus address value (%xx).
std::string Unescape(std::string_view v) {
  std::string out;
  for (size_t i = 0; i < v.size(); ++i) {
    if (v[i] == '%' && i + 2 < v.size()) {
      out += static_cast<char>(std::strtol(std::string(v.substr(i + 1, 2)).c_str(), nullptr, 16));
      i += 2;
    } else {
      out += v[i];
    }
  }
  return out;
}

// The socket address of the first unix entry of address, false when it has none.
bool SocketAddress(const std::string& address, sockaddr_un* a, socklen_t* size) {
  std::string_view first = std::string_view(address).substr(0, address.find(';'));
  if (first.substr(0, 5) != "unix:") return false;
  std::string_view rest = first.substr(5);
  while (!rest.empty()) {
    std::string_view pair = rest.substr(0, rest.find(','));
    rest.remove_prefix(std::min(rest.size(), pair.size() + 1));
    bool abstract = pair.substr(0, 9) == "abstract=";
    if (pair.substr(0, 5) != "path=" && !abstract) continue;
    std::string path = Unescape(pair.substr(abstract ? 9 : 5));
    if (path.empty() || path.size() + 1 >= sizeof a->sun_path) return false;
    std::memset(a, 0, sizeof *a);
    a->sun_family = AF_UNIX;
    std::memcpy(a->sun_path + (abstract ? 1 : 0), path.data(), path.size());
    *size = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + (abstract ? 1 : 0) +
                                   path.size() + (abstract ? 0 : 1));
    return true;
  }
  return false;
}

bool SendAll(int fd, std::string_view bytes, TimePoint until, WaitClock& clock) {
  while (!bytes.empty()) {
    pollfd p{fd, POLLOUT, 0};
    if (clock.Poll(&p, 1, clock.MillisLeft(until)) != 1) return false;
    ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// Reads until text ends with end (or, with end empty, any byte), before until.
bool ReadUntil(int fd, std::string_view end, std::string* text, TimePoint until, WaitClock& clock) {
  while (text->size() < 4096) {
    pollfd p{fd, POLLIN, 0};
    if (clock.Poll(&p, 1, clock.MillisLeft(until)) != 1) return false;
    char buffer[256];
    ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) return false;
    text->append(buffer, static_cast<size_t>(n));
    if (end.empty() || text->find(end) != std::string::npos) return true;
  }
  return false;
}

// The Hello call every bus client makes first, little-endian, serial 1.
std::string HelloMessage() {
  std::string m = {'l', 1, 0, 1};
  auto u32 = [&m](uint32_t v) {
    for (int i = 0; i < 4; ++i) m += static_cast<char>((v >> (8 * i)) & 0xff);
  };
  auto pad = [&m](size_t to) {
    while (m.size() % to) m += '\0';
  };
  u32(0);  // no body
  u32(1);  // serial
  size_t arrayLength = m.size();
  u32(0);  // the header fields' length, filled in below
  auto field = [&](char code, char type, std::string_view value) {
    pad(8);
    m += code;
    m += '\1';
    m += type;
    m += '\0';
    u32(static_cast<uint32_t>(value.size()));
    m.append(value);
    m += '\0';
  };
  field(1, 'o', "/org/freedesktop/DBus");
  field(6, 's', "org.freedesktop.DBus");
  field(2, 's', "org.freedesktop.DBus");
  field(3, 's', "Hello");
  uint32_t fields = static_cast<uint32_t>(m.size() - arrayLength - 4);
  for (int i = 0; i < 4; ++i) m[arrayLength + i] = static_cast<char>((fields >> (8 * i)) & 0xff);
  pad(8);
  return m;
}

}  // namespace

std::string SessionBusAddress() {
  if (const char* a = std::getenv("DBUS_SESSION_BUS_ADDRESS"); a && *a) return a;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (!runtime || *runtime != '/') return "";
  std::string bus = std::string(runtime) + "/bus";
  struct stat st {};
  if (::stat(bus.c_str(), &st) != 0 || !S_ISSOCK(st.st_mode) || st.st_uid != ::geteuid()) return "";
  return "unix:path=" + bus;
}

bool SessionBusAnswers(const std::string& address, int timeoutMs) {
  return SessionBusAnswers(address, timeoutMs, RealWaitClock());
}

bool SessionBusAnswers(const std::string& address, int timeoutMs, WaitClock& clock) {
  const TimePoint until = clock.Now() + std::chrono::milliseconds(timeoutMs);
  sockaddr_un a;
  socklen_t size = 0;
  if (!SocketAddress(address, &a, &size)) return false;
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return false;
  bool connected = ::connect(fd, reinterpret_cast<sockaddr*>(&a), size) == 0;
  if (!connected && (errno == EINPROGRESS || errno == EAGAIN)) {
    pollfd p{fd, POLLOUT, 0};
    int err = 0;
    socklen_t len = sizeof err;
    connected = clock.Poll(&p, 1, clock.MillisLeft(until)) == 1 &&
                ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) == 0 && err == 0;
  }
  char uid[32];
  std::snprintf(uid, sizeof uid, "%u", static_cast<unsigned>(::geteuid()));
  std::string hex;
  for (const char* c = uid; *c; ++c) {
    char h[3];
    std::snprintf(h, sizeof h, "%02x", static_cast<unsigned char>(*c));
    hex += h;
  }
  std::string reply;
  bool answered =
      connected &&
      SendAll(fd, std::string(1, '\0') + "AUTH EXTERNAL " + hex + "\r\n", until, clock) &&
      ReadUntil(fd, "\r\n", &reply, until, clock) && reply.rfind("OK ", 0) == 0 &&
      SendAll(fd, "BEGIN\r\n" + HelloMessage(), until, clock);
  reply.clear();
  answered = answered && ReadUntil(fd, "", &reply, until, clock);
  ::close(fd);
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
  if (!address.empty() && !askable) return;
  KeepForStartedPrograms("DBUS_SESSION_BUS_ADDRESS");
  ::setenv("DBUS_SESSION_BUS_ADDRESS", answers ? address.c_str() : kNoSessionBus, 1);
}
