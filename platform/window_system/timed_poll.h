// A back end's wait in poll() on its own descriptors and on the wake timer set
// to the earliest timer's moment, so that a long wait ends on the boundary
// itself and not when a poll timeout, a thousandth of its length late, runs
// out. A wait of a second or less is the poll timeout's (at most a millisecond
// late), the wake timer then standing far ahead for a clock set by hand; but
// a wait for a minute's start, when events are called, is the wake timer's.
#pragma once

#include <poll.h>

#include <memory>
#include <optional>

#include "platform/window_system/desktop.h"

// What a wait stands on: poll() and a wake timer at a moment of the local
// clock. The back end's is the system's; a test waits on a virtual clock.
class WaitSource {
 public:
  virtual ~WaitSource() = default;
  // The local clock the timers are kept by (the Qt back end's; the terminal's
  // reads the system's).
  virtual LocalMillis LocalNow() { return SystemLocalNow(true); }
  virtual int Poll(pollfd* fds, nfds_t n, int timeoutMs) = 0;
  // The timer's descriptor, readable once its moment came; -1 when there is none.
  virtual int WakeFd() const = 0;
  // Sets the timer (which clears a wake-up it had) or stops it.
  virtual void WakeAt(LocalMillis due, LocalMillis now) = 0;
  virtual void WakeCancel() = 0;
  // Takes the wake-up the descriptor told of, so that it is quiet again.
  virtual void WakeTaken() {}
};

// The system's poll() and a wake timer of its own.
std::unique_ptr<WaitSource> SystemWaitSource();

class TimedPoll {
 public:
  static constexpr int kMostFds = 4;
  // On source, which outlives it; without one, on the system's poll() and a
  // WakeTimer of its own.
  explicit TimedPoll(WaitSource* source = nullptr);
  ~TimedPoll();
  TimedPoll(const TimedPoll&) = delete;
  TimedPoll& operator=(const TimedPoll&) = delete;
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
  std::unique_ptr<WaitSource> own_;
  WaitSource& source_;
  bool watching_ = false;  // the wake timer stands far ahead, for a clock set by hand
  bool timeCame_ = false;
};
