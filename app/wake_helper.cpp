// tolvarek-wake: holds one CLOCK_REALTIME_ALARM timer, so that a sleeping
// machine wakes at the time it is given, for as long as its caller lives.
// Installed with the CAP_WAKE_ALARM file capability, it does nothing else:
//   tolvarek-wake SECONDS   the time, seconds since the epoch, in the future
//                           and within a year; held until standard input
//                           ends (the caller closed it or ended) or the time came
//   tolvarek-wake --check   exits 0 when it may set such a timer
// Exits 0 when done, 1 when it may not set the timer, 2 for a wrong time.
#include <poll.h>
#include <sys/prctl.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstring>
#include <ctime>

#include "platform/os/wake_alarm.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  // The caller's end is ours too, even one that could not close our input.
  ::prctl(PR_SET_PDEATHSIG, SIGTERM);
  int timer = ::timerfd_create(CLOCK_REALTIME_ALARM, TFD_CLOEXEC);
  if (timer < 0) return 1;
  if (std::strcmp(argv[1], "--check") == 0) return 0;
  long long at = 0;
  const char* end = argv[1] + std::strlen(argv[1]);
  auto [stop, error] = std::from_chars(argv[1], end, at);
  if (error != std::errc() || stop != end || !WakeTimeAllowed(at, std::time(nullptr))) return 2;
  itimerspec setting{};
  setting.it_value.tv_sec = static_cast<time_t>(at);
  if (::timerfd_settime(timer, TFD_TIMER_ABSTIME, &setting, nullptr) != 0) return 1;
  pollfd fds[2] = {{0, POLLIN, 0}, {timer, POLLIN, 0}};
  for (;;) {
    int ready = ::poll(fds, 2, -1);
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0 || fds[1].revents) return 0;
    if (fds[0].revents) {
      char byte;
      ssize_t n = ::read(0, &byte, 1);
      // Anything but a byte is the end of the caller's side.
      if (n <= 0 && !(n < 0 && errno == EINTR)) return 0;
    }
  }
}
