/*
 * A byte in a non-blocking pipe wakes the main loop, while the signal's number travels separately
 * in an atomic. Until InstallShutdownSignals succeeds, the descriptor is -1 and wakes do nothing.
 */
#include "platform/os/shutdown_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>

namespace {
int pipeFds[2] = {-1, -1};
std::atomic<int> asked{0};

void OnSignal(int signal) {
  RequestShutdown(signal);
}
}  // namespace

void InstallShutdownSignals() {
  if (pipeFds[0] >= 0) return;
  if (::pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) != 0) {
    pipeFds[0] = pipeFds[1] = -1;
    return;
  }
  struct sigaction sa {};
  sa.sa_handler = OnSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  for (int s : {SIGTERM, SIGINT, SIGHUP}) {
    struct sigaction old {};
    // A signal ignored by whoever started us (nohup) stays ignored.
    if (::sigaction(s, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
    ::sigaction(s, &sa, nullptr);
  }
}

int ShutdownSignalFd() {
  return pipeFds[0];
}

void WakeMainLoop() {
  if (pipeFds[1] >= 0) {
    // This also runs inside signal handlers, so the interrupted code must find its errno
    // unchanged.
    int saved = errno;
    char byte = 1;
    [[maybe_unused]] ssize_t n = ::write(pipeFds[1], &byte, 1);
    errno = saved;
  }
}

void RequestShutdown(int signal) {
  int none = 0;
  // The first signal is the one the exit code names.
  asked.compare_exchange_strong(none, signal);
  WakeMainLoop();
}

int TakeShutdownSignal() {
  // Drained before the number is taken: a signal landing in between costs one spare wake, whereas
  // the reverse order could swallow its byte.
  if (pipeFds[0] >= 0) {
    char buffer[64];
    while (::read(pipeFds[0], buffer, sizeof buffer) > 0) {
    }
  }
  return asked.exchange(0);
}
