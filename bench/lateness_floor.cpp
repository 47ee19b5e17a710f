// The floor for lateness: sleeps to the second given (seconds since the
// epoch) and starts the command, nothing else. The real program is measured
// against it in the same minutes.
// Usage: lateness_floor EPOCH_SECONDS PROGRAM [ARGUMENT...]
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>

extern char** environ;

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: lateness_floor EPOCH_SECONDS PROGRAM [ARGUMENT...]\n");
    return 2;
  }
  timespec at{static_cast<time_t>(std::strtoll(argv[1], nullptr, 10)), 0};
  while (clock_nanosleep(CLOCK_REALTIME, TIMER_ABSTIME, &at, nullptr) == EINTR) {
  }
  pid_t pid = 0;
  if (int e = posix_spawnp(&pid, argv[2], nullptr, nullptr, argv + 2, environ)) {
    std::fprintf(stderr, "lateness_floor: cannot start %s (errno %d)\n", argv[2], e);
    return 1;
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return 0;
}
