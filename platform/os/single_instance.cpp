#include "platform/os/single_instance.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

int lockFd = -1;

// An abstract socket (no file to clean up) named after the user and the folder.
socklen_t Address(const std::filesystem::path& folder, sockaddr_un* a) {
  std::error_code ec;
  std::string name = std::filesystem::weakly_canonical(folder, ec).string();
  if (ec) name = folder.string();
  uint64_t hash = 14695981039346656037ull;
  for (unsigned char c : name) hash = (hash ^ c) * 1099511628211ull;
  std::memset(a, 0, sizeof *a);
  a->sun_family = AF_UNIX;
  int n = std::snprintf(a->sun_path + 1, sizeof a->sun_path - 1, "tolvarek-%u-%016llx",
                        static_cast<unsigned>(::getuid()), static_cast<unsigned long long>(hash));
  return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + n);
}

// Only our own user may ask, or answer.
bool SameUser(int fd) {
  ucred peer{};
  socklen_t size = sizeof peer;
  return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::getuid();
}

bool MakeFolder(const std::filesystem::path& folder) {
  struct stat st {};
  if (::stat(folder.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  if (folder.has_parent_path() && folder.parent_path() != folder) MakeFolder(folder.parent_path());
  return ::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST;
}

// Reads up to the line end, waiting at most ms.
std::string ReadLine(int fd, int ms) {
  std::string line;
  while (line.size() < 64) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, ms) <= 0) break;
    char c;
    if (::read(fd, &c, 1) != 1 || c == '\n') break;
    line += c;
  }
  return line;
}

void Send(int fd, const char* text) {
  [[maybe_unused]] ssize_t n = ::send(fd, text, std::strlen(text), MSG_NOSIGNAL);
}

}  // namespace

bool LockSettingsFolder(const std::filesystem::path& folder) {
  if (lockFd >= 0) return true;
  if (!MakeFolder(folder)) return true;
  // A folder others can write is refused for the settings, and gets no lock
  // file either: nothing of ours is written there, and nobody can plant one.
  struct stat st {};
  if (::stat(folder.c_str(), &st) != 0 || (st.st_mode & 022) ||
      (st.st_uid != ::geteuid() && st.st_uid != 0))
    return true;
  // Close-on-exec: a started program must not carry the lock on past us.
  int fd = ::open((folder / kLockFile).c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return true;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    bool taken = errno == EWOULDBLOCK;
    ::close(fd);
    return !taken;
  }
  lockFd = fd;
  return true;
}

int ListenForShowRequests(const std::filesystem::path& folder) {
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return -1;
  sockaddr_un a;
  socklen_t size = Address(folder, &a);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&a), size) != 0 || ::listen(fd, 4) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

void AnswerShowRequest(int listenFd, const std::function<bool()>& show) {
  int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
  if (fd < 0) return;
  if (SameUser(fd) && ReadLine(fd, 1000) == "show") Send(fd, show() ? "shown\n" : "not shown\n");
  ::close(fd);
}

bool AskRunningCopyToShow(const std::filesystem::path& folder) {
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  sockaddr_un a;
  socklen_t size = Address(folder, &a);
  bool shown = false;
  if (::connect(fd, reinterpret_cast<sockaddr*>(&a), size) == 0 && SameUser(fd)) {
    Send(fd, "show\n");
    // Generous: the running copy may be inside a modal loop, which still answers.
    shown = ReadLine(fd, 5000) == "shown";
  }
  ::close(fd);
  return shown;
}
