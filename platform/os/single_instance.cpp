#include "platform/os/single_instance.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/os/file_system.h"
#include "platform/os/wait_clock.h"

namespace {

using std::chrono::milliseconds;
using TimePoint = WaitClock::TimePoint;

// The socket's name while this copy listens, to remove it at the end.
std::filesystem::path boundPath;
ino_t boundIno = 0;

// The socket's name: the device and inode of the locked folder, so every
// path to it, a bind mount too, finds the same copy.
std::optional<std::string> SocketName(const std::filesystem::path& folder) {
  struct stat st {};
  if (::stat(LockedFolder(folder).c_str(), &st) != 0) return std::nullopt;
  char name[64];
  std::snprintf(name, sizeof name, "show-%llx-%llx", static_cast<unsigned long long>(st.st_dev),
                static_cast<unsigned long long>(st.st_ino));
  return std::string(name);
}

// Where the socket may live, in order: $XDG_RUNTIME_DIR/tolvarek (made when
// make), then the settings folder when nobody else can write it.
std::vector<std::filesystem::path> SocketFolders(const std::filesystem::path& folder, bool make) {
  std::vector<std::filesystem::path> out;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && *runtime == '/' && OnlyOurs(runtime, true, 0)) {
    std::filesystem::path ours = std::filesystem::path(runtime) / "tolvarek";
    if (make) ::mkdir(ours.c_str(), 0700);
    if (OnlyOurs(ours, false, 0)) out.push_back(ours);
  }
  if (OnlyOurs(folder, true, 055)) out.push_back(folder);
  return out;
}

// An address for path; a path too long for one is reached through a
// descriptor of its folder, which *dirFd then holds (else -1).
bool Address(const std::filesystem::path& path, sockaddr_un* a, int* dirFd) {
  std::memset(a, 0, sizeof *a);
  a->sun_family = AF_UNIX;
  *dirFd = -1;
  std::string at = path.string();
  if (at.size() >= sizeof a->sun_path) {
    *dirFd = ::open(path.parent_path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (*dirFd < 0) return false;
    at = "/proc/self/fd/" + std::to_string(*dirFd) + "/" + path.filename().string();
    if (at.size() >= sizeof a->sun_path) return false;
  }
  std::memcpy(a->sun_path, at.data(), at.size());
  return true;
}

// Only our own user may ask, or answer.
bool SameUser(int fd) {
  ucred peer{};
  socklen_t size = sizeof peer;
  return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::getuid();
}

// A connected socket, or -1 once until has passed: a running copy whose
// queue is full, or that stopped, must not hold a second start.
int ConnectBefore(const std::filesystem::path& path, TimePoint until, WaitClock& clock) {
  sockaddr_un a;
  int dirFd;
  bool addressed = Address(path, &a, &dirFd);
  int fd = addressed ? ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0) : -1;
  bool connected = false;
  while (fd >= 0) {
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
      connected = true;
      break;
    }
    if (errno == EINPROGRESS) {
      pollfd p{fd, POLLOUT, 0};
      int err = 0;
      socklen_t size = sizeof err;
      connected = clock.Poll(&p, 1, clock.MillisLeft(until)) == 1 &&
                  ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &size) == 0 && err == 0;
      break;
    }
    // A full queue: try again shortly, until the time is up.
    if (errno != EAGAIN || clock.MillisLeft(until) == 0) break;
    clock.Poll(nullptr, 0, std::min(20, clock.MillisLeft(until)));
  }
  if (dirFd >= 0) ::close(dirFd);
  if (!connected && fd >= 0) {
    ::close(fd);
    fd = -1;
  }
  return fd;
}

// Reads up to the line end, until the time is up.
std::string ReadLine(int fd, TimePoint until, WaitClock& clock) {
  std::string line;
  while (line.size() < 512) {
    pollfd p{fd, POLLIN, 0};
    if (clock.Poll(&p, 1, clock.MillisLeft(until)) <= 0) break;
    char c;
    if (::read(fd, &c, 1) != 1 || c == '\n') break;
    line += c;
  }
  return line;
}

// Exactly size bytes, until the time is up; false when they did not all come.
bool ReadBytes(int fd, size_t size, TimePoint until, WaitClock& clock, std::string* out) {
  out->clear();
  char buffer[4096];
  while (out->size() < size) {
    pollfd p{fd, POLLIN, 0};
    if (clock.Poll(&p, 1, clock.MillisLeft(until)) <= 0) return false;
    ssize_t n = ::read(fd, buffer, std::min(sizeof buffer, size - out->size()));
    if (n <= 0) return false;
    out->append(buffer, static_cast<size_t>(n));
  }
  return true;
}

// All of text, until the time is up.
bool SendAll(int fd, std::string_view text, TimePoint until, WaitClock& clock) {
  while (!text.empty()) {
    ssize_t n = ::send(fd, text.data(), text.size(), MSG_NOSIGNAL);
    if (n > 0) {
      text.remove_prefix(static_cast<size_t>(n));
      continue;
    }
    if (n < 0 && errno != EAGAIN && errno != EINTR) return false;
    pollfd p{fd, POLLOUT, 0};
    if (clock.Poll(&p, 1, clock.MillisLeft(until)) <= 0) return false;
  }
  return true;
}

void Send(int fd, const char* text, WaitClock& clock) {
  SendAll(fd, text, clock.Now() + milliseconds(250), clock);
}

// A deadline on the wire: milliseconds of the monotonic clock, which every
// process of the machine reads alike.
long long WireTime(TimePoint t) {
  return std::chrono::duration_cast<milliseconds>(t.time_since_epoch()).count();
}

// The sender's deadline on that clock, whatever clock the sender waits on.
std::string WireDeadline(TimePoint until, WaitClock& clock) {
  return "@" + std::to_string(WireTime(std::chrono::steady_clock::now() +
                                       milliseconds(clock.MillisLeft(until))));
}

// What the copy needs to act and answer before its sender gives up.
constexpr milliseconds kAnswerMargin(300);

// The sender's deadline is the machine's moment: clock reads that clock, the
// real one or a test's that stands where the copy would.
bool StillWanted(std::string_view deadline, WaitClock& clock) {
  if (deadline.size() < 2 || deadline[0] != '@') return false;
  long long at = 0;
  auto [end, ec] = std::from_chars(deadline.data() + 1, deadline.data() + deadline.size(), at);
  if (ec != std::errc() || end != deadline.data() + deadline.size()) return false;
  return WireTime(clock.Now() + kAnswerMargin) < at;
}

// A connection to the running copy, trying again until until: a copy that
// has just taken the lock listens a moment later, and may make the runtime
// folder the socket lives in only then.
int ConnectToCopy(const std::filesystem::path& folder, TimePoint until, WaitClock& clock) {
  for (;;) {
    std::optional<std::string> name = SocketName(folder);
    if (name)
      for (const std::filesystem::path& place : SocketFolders(folder, false)) {
        int fd = ConnectBefore(place / *name, until, clock);
        if (fd >= 0) return fd;
      }
    if (clock.MillisLeft(until) == 0) return -1;
    clock.Poll(nullptr, 0, std::min(20, clock.MillisLeft(until)));
  }
}

}  // namespace
int ListenForShowRequests(const std::filesystem::path& folder) {
  std::optional<std::string> name = SocketName(folder);
  if (!name) return -1;
  std::vector<std::filesystem::path> places = SocketFolders(folder, true);
  if (places.empty()) return -1;
  std::filesystem::path path = places.front() / *name;
  // A name left by a copy that was killed answers nobody: it is ours to take.
  // One that answers belongs to a copy that runs; it is not taken from it.
  WaitClock& clock = RealWaitClock();
  if (int other = ConnectBefore(path, clock.Now(), clock); other >= 0) {
    ::close(other);
    return -1;
  }
  ::unlink(path.c_str());
  sockaddr_un a;
  int dirFd;
  if (!Address(path, &a, &dirFd)) return -1;
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  bool bound = fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  if (dirFd >= 0) ::close(dirFd);
  struct stat st {};
  if (!bound || ::chmod(path.c_str(), 0600) != 0 || ::stat(path.c_str(), &st) != 0 ||
      ::listen(fd, 16) != 0) {
    if (bound) ::unlink(path.c_str());
    if (fd >= 0) ::close(fd);
    return -1;
  }
  boundPath = path;
  boundIno = st.st_ino;
  return fd;
}

namespace {

// A token is printable and has no blank: anything else is no token at all.
bool TokenLooksRight(std::string_view token) {
  if (token.empty() || token.size() > kMaxActivationToken) return false;
  for (unsigned char c : token)
    if (c <= ' ' || c >= 0x7f) return false;
  return true;
}

}  // namespace

void AnswerShowRequest(int listenFd, const std::function<bool()>& show,
                       const std::function<bool()>& start, const AskHandler& ask,
                       WaitClock& clock) {
  AnswerShowRequest(
      listenFd, [&show](const std::string&) { return show(); }, start, ask, clock);
}

void AnswerShowRequest(int listenFd, const std::function<bool(const std::string&)>& show,
                       const std::function<bool()>& start, const AskHandler& ask,
                       WaitClock& clock) {
  // All that wait, a bounded number at a time, so the loop goes on.
  for (int i = 0; i < 64; ++i) {
    int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) return;
    // Another user's is closed unread.
    if (SameUser(fd)) {
      const TimePoint until = clock.Now() + milliseconds(250);
      std::string line = ReadLine(fd, until, clock);
      // "show @DEADLINE" or "start @DEADLINE", each with the second start's
      // token or without; "ask @DEADLINE SIZE" and the request's bytes.
      std::vector<std::string> words;
      for (size_t at = 0; at <= line.size();) {
        size_t blank = std::min(line.find(' ', at), line.size());
        words.push_back(line.substr(at, blank - at));
        at = blank + 1;
      }
      const std::string& verb = words[0];
      bool wanted = words.size() >= 2 && StillWanted(words[1], clock);
      if (wanted && verb == "ask" && words.size() == 3 && ask) {
        size_t size = 0;
        auto [end, ec] = std::from_chars(words[2].data(), words[2].data() + words[2].size(), size);
        std::string request;
        if (ec == std::errc() && end == words[2].data() + words[2].size() && size <= kMaxAskBytes &&
            ReadBytes(fd, size, until, clock, &request) && StillWanted(words[1], clock)) {
          std::string answer = ask(request);
          std::string head = "answer " + std::to_string(answer.size()) + "\n";
          SendAll(fd, head + answer, clock.Now() + milliseconds(1000), clock);
        }
      } else if (wanted && (verb == "show" || verb == "start") &&
                 (words.size() == 2 || (words.size() == 3 && TokenLooksRight(words[2])))) {
        std::string token = words.size() == 3 ? words[2] : std::string();
        // A copy that cannot arm shows itself, as it always did.
        Send(fd, (verb == "start" && start ? start() : show(token)) ? "shown\n" : "not shown\n",
             clock);
      }
    }
    ::close(fd);
  }
}

void StopShowRequests(int listenFd) {
  if (listenFd >= 0) ::close(listenFd);
  struct stat st {};
  // Only the name we made: a later copy may have taken the place.
  if (!boundPath.empty() && ::stat(boundPath.c_str(), &st) == 0 && st.st_ino == boundIno)
    ::unlink(boundPath.c_str());
  boundPath.clear();
}

bool AskRunningCopyToShow(const std::filesystem::path& folder, const std::string& activationToken,
                          bool start) {
  return AskRunningCopyToShow(folder, activationToken, start, RealWaitClock());
}

bool AskRunningCopyToShow(const std::filesystem::path& folder, const std::string& activationToken,
                          bool start, WaitClock& clock) {
  const TimePoint end = clock.Now() + milliseconds(4500);
  int fd = ConnectToCopy(folder, end, clock);
  if (fd < 0) return false;
  bool shown = false;
  if (SameUser(fd)) {
    std::string request = std::string(start ? "start " : "show ") + WireDeadline(end, clock);
    if (TokenLooksRight(activationToken)) request += " " + activationToken;
    request += "\n";
    // The running copy may be inside a modal loop, which still answers.
    shown = SendAll(fd, request, end, clock) && ReadLine(fd, end, clock) == "shown";
  }
  ::close(fd);
  return shown;
}

bool AskRunningCopy(const std::filesystem::path& folder, const std::string& request,
                    std::string* answer, int waitMs, WaitClock& clock) {
  const TimePoint end = clock.Now() + milliseconds(waitMs);
  if (request.size() > kMaxAskBytes) return false;
  int fd = ConnectToCopy(folder, end, clock);
  if (fd < 0) return false;
  bool answered = false;
  if (SameUser(fd)) {
    std::string head =
        "ask " + WireDeadline(end, clock) + " " + std::to_string(request.size()) + "\n";
    std::string line;
    size_t size = 0;
    if (SendAll(fd, head + request, end, clock)) line = ReadLine(fd, end, clock);
    if (line.rfind("answer ", 0) == 0) {
      auto [at, ec] = std::from_chars(line.data() + 7, line.data() + line.size(), size);
      answered = ec == std::errc() && at == line.data() + line.size() && size <= kMaxAskBytes &&
                 ReadBytes(fd, size, end, clock, answer);
    }
  }
  ::close(fd);
  return answered;
}
