// A steady clock that moves only when a wait would: a poll that finds nothing
// ready takes its whole timeout at once, so a deadline of seconds is met in
// no time, and what was waited is known exactly.
#pragma once

#include <poll.h>

#include <chrono>

#include "platform/os/wait_clock.h"

class VirtualWaitClock final : public WaitClock {
 public:
  // From start: a moment of the machine's steady clock where the clock must
  // stand where the real one would (a deadline another process reads).
  explicit VirtualWaitClock(TimePoint start = {}) : start_(start), now_(start) {}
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
    return std::chrono::duration_cast<std::chrono::milliseconds>(now_ - start_);
  }
  bool WaitedWithoutLimit() const { return unbounded_; }

 private:
  TimePoint start_, now_;
  bool unbounded_ = false;
};

// The real clock, but a pause that waits on nothing passes at once: a peer
// that answers is waited for as it answers, while the pauses between tries
// for one that never will cost no time.
class NoPauseWaitClock final : public WaitClock {
 public:
  TimePoint Now() override { return std::chrono::steady_clock::now() + skipped_; }
  int Poll(pollfd* fds, nfds_t n, int timeoutMs) override {
    if (n > 0) return ::poll(fds, n, timeoutMs);
    if (timeoutMs > 0) skipped_ += std::chrono::milliseconds(timeoutMs);
    return 0;
  }

 private:
  std::chrono::milliseconds skipped_{0};
};
