// A steady clock that moves only when a wait would: a poll that finds nothing
// ready takes its whole timeout at once, so a deadline of seconds is met in
// no time, and what was waited is known exactly.
#pragma once

#include <poll.h>

#include <chrono>

#include "platform/os/wait_clock.h"

class VirtualWaitClock final : public WaitClock {
 public:
  TimePoint Now() override { return now_; }
  int Poll(pollfd* fds, nfds_t n, int timeoutMs) override {
    int ready = ::poll(fds, n, 0);
    if (ready != 0 || timeoutMs == 0) return ready;
    // A wait with no limit that nothing ends would hang the test: it is one.
    if (timeoutMs < 0) {
      unbounded_ = true;
      return 0;
    }
    now_ += std::chrono::milliseconds(timeoutMs);
    return 0;
  }
  // The time the waits took, and whether one of them had no limit.
  std::chrono::milliseconds Waited() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(now_ - TimePoint{});
  }
  bool WaitedWithoutLimit() const { return unbounded_; }

 private:
  TimePoint now_{};
  bool unbounded_ = false;
};
