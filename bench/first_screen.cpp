// Starts a program and times it to its first screen with one watcher, not a
// poll: on X, the MapNotify of its first window whose name matches; in a
// terminal, the marker text arriving on the pty it runs in.
//   first_screen x NAME_REGEX PROGRAM [ARG...]
//   first_screen pty MARKER KEYS PROGRAM [ARG...]
// Prints "MILLISECONDS PID" once the screen is there. The x watcher then
// exits and leaves the program running; the pty watcher writes KEYS (C
// escapes such as \r; "" for none) and goes on draining the terminal until
// the program ends or the watcher is told to end (SIGTERM, SIGINT, SIGHUP),
// which it passes on. Exits 1 when the screen is not there within a minute.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <regex.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

extern char** environ;

namespace {

constexpr int kDeadlineMs = 60000;

double NowMs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

std::string WindowName(Display* d, Window w) {
  Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
  Atom netName = XInternAtom(d, "_NET_WM_NAME", False);
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::string name;
  if (XGetWindowProperty(d, w, netName, 0, 1024, False, utf8, &type, &format, &count, &after,
                         &data) == Success &&
      data) {
    name.assign(reinterpret_cast<char*>(data), count);
    XFree(data);
    if (!name.empty()) return name;
  }
  char* old = nullptr;
  if (XFetchName(d, w, &old) && old) {
    name = old;
    XFree(old);
  }
  return name;
}

int WatchX(const char* pattern, char** program) {
  regex_t re;
  if (regcomp(&re, pattern, REG_EXTENDED | REG_NOSUB) != 0) return 2;
  Display* d = XOpenDisplay(nullptr);
  if (!d) {
    std::fprintf(stderr, "first_screen: no display\n");
    return 2;
  }
  XSelectInput(d, DefaultRootWindow(d), SubstructureNotifyMask);
  XSync(d, False);
  pid_t pid = 0;
  double t0 = NowMs();
  if (int e = posix_spawnp(&pid, program[0], nullptr, nullptr, program, environ)) {
    std::fprintf(stderr, "first_screen: cannot start %s: %s\n", program[0], std::strerror(e));
    return 2;
  }
  pollfd p{ConnectionNumber(d), POLLIN, 0};
  while (NowMs() - t0 < kDeadlineMs) {
    while (XPending(d)) {
      XEvent e;
      XNextEvent(d, &e);
      if (e.type != MapNotify) continue;
      // A window named only after it is mapped would be missed: Qt and
      // every toolkit we meet name theirs first.
      if (regexec(&re, WindowName(d, e.xmap.window).c_str(), 0, nullptr, 0) == 0) {
        std::printf("%.1f %d\n", NowMs() - t0, pid);
        return 0;
      }
    }
    poll(&p, 1, 100);
  }
  std::fprintf(stderr, "first_screen: no window named %s within a minute\n", pattern);
  return 1;
}

std::string Unescape(const char* s) {
  std::string out;
  for (; *s; ++s) {
    if (*s != '\\' || !s[1]) {
      out += *s;
      continue;
    }
    switch (*++s) {
      case 'r':
        out += '\r';
        break;
      case 'n':
        out += '\n';
        break;
      case 'e':
        out += '\033';
        break;
      default:
        out += *s;
    }
  }
  return out;
}

volatile sig_atomic_t told = 0;
void Tell(int) {
  told = 1;
}

int WatchPty(const char* marker, const char* keys, char** program) {
  winsize size{30, 100, 0, 0};
  int master = -1;
  double t0 = NowMs();
  pid_t pid = forkpty(&master, nullptr, nullptr, &size);
  if (pid < 0) return 2;
  if (pid == 0) {
    execvp(program[0], program);
    _exit(127);
  }
  struct sigaction a {};
  a.sa_handler = Tell;
  for (int s : {SIGTERM, SIGINT, SIGHUP}) sigaction(s, &a, nullptr);
  const std::string want = marker, send = Unescape(keys);
  std::string seen;
  bool shown = false;
  pollfd p{master, POLLIN, 0};
  while (!told) {
    if (!shown && NowMs() - t0 > kDeadlineMs) {
      std::fprintf(stderr, "first_screen: no %s on the terminal within a minute\n", marker);
      kill(pid, SIGTERM);
      return 1;
    }
    if (poll(&p, 1, 100) <= 0) continue;
    char buf[4096];
    ssize_t n = read(master, buf, sizeof buf);
    if (n <= 0) break;  // the program ended
    if (shown) continue;
    seen.append(buf, n);
    if (seen.find(want) == std::string::npos) {
      if (seen.size() > 2 * want.size()) seen.erase(0, seen.size() - want.size());
      continue;
    }
    shown = true;
    std::printf("%.1f %d\n", NowMs() - t0, pid);
    std::fflush(stdout);
    if (!send.empty() && write(master, send.data(), send.size()) < 0) break;
  }
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
  return shown ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 4 && !std::strcmp(argv[1], "x")) return WatchX(argv[2], argv + 3);
  if (argc >= 5 && !std::strcmp(argv[1], "pty")) return WatchPty(argv[2], argv[3], argv + 4);
  std::fprintf(stderr,
               "usage: first_screen x NAME_REGEX PROGRAM [ARG...]\n"
               "       first_screen pty MARKER KEYS PROGRAM [ARG...]\n");
  return 2;
}
