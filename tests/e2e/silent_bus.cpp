// A session bus that accepts every connection and never answers a byte.
// Usage: silent_bus SOCKET_PATH (prints "ready" once it listens)
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <vector>
int main(int argc, char** argv) {
  if (argc != 2) return 2;
  int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un a{};
  a.sun_family = AF_UNIX;
  std::snprintf(a.sun_path, sizeof a.sun_path, "%s", argv[1]);
  ::unlink(argv[1]);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, 64) != 0) return 1;
  std::printf("ready\n");
  std::fflush(stdout);
  std::vector<int> kept;
  for (;;) {
    int c = ::accept(fd, nullptr, nullptr);
    if (c >= 0) kept.push_back(c);
  }
}
