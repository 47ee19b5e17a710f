// A back end's wait in poll() on its own descriptors and on the wake timer set
// to the earliest timer's moment, so that a long wait ends on the boundary
// itself and not when a poll timeout, a thousandth of its length late, runs
// out. A wait of a second or less is the poll timeout's (at most a millisecond
// late), the wake timer then standing far ahead for a clock set by hand.
#pragma once

#include <poll.h>

#include <optional>

#include "platform/window_system/desktop.h"
#include "platform/window_system/wake_timer.h"

class TimedPoll {
 public:
  static constexpr int kMostFds = 4;
  // Waits until one of the n (at most kMostFds) descriptors in fds is ready or
  // until has come; without until, only they end it. now is the local clock.
  // Only this object waits on its wake timer: a wake-up is taken back by the
  // next wait, which sets the timer anew (or stops it) before it polls.
  // The wait never ends before until.
  // Returns what poll() returned for fds: 0 when none is ready, -1 with errno.
  int Wait(pollfd* fds, int n, std::optional<LocalMillis> until, LocalMillis now);
  // The last wait was ended by its moment or by a clock set by hand.
  bool TimeCame() const { return timeCame_; }

 private:
  WakeTimer wake_;
  bool watching_ = false;  // the wake timer stands far ahead, for a clock set by hand
  bool timeCame_ = false;
};
