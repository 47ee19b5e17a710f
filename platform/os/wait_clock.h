// The time a bounded wait on sockets keeps to: a steady clock and poll(). The
// program waits on the real one; a test hands in a virtual one, so that the
// seconds a peer that never answers costs pass at once.
#pragma once

#include <poll.h>

#include <chrono>

class WaitClock {
 public:
  using TimePoint = std::chrono::steady_clock::time_point;
  virtual ~WaitClock() = default;
  virtual TimePoint Now() = 0;
  // poll() on fds for at most timeoutMs (-1: no limit).
  virtual int Poll(pollfd* fds, nfds_t n, int timeoutMs) = 0;
  // The whole milliseconds until until, 0 once it has passed.
  int MillisLeft(TimePoint until);
};

// The steady clock and the system's poll().
WaitClock& RealWaitClock();
