// A wake-up at a moment of the wall clock, for a back end's event loop. A poll
// timeout may end a thousandth of its length late (10 ms on a 10 s wait) and
// counts in whole milliseconds; this timer is set to the moment itself and
// fires on it.
#pragma once

#include "platform/window_system/desktop.h"

class WakeTimer {
 public:
  WakeTimer();
  ~WakeTimer();
  WakeTimer(const WakeTimer&) = delete;
  WakeTimer& operator=(const WakeTimer&) = delete;

  // Readable when the moment has come or the clock was set by hand.
  int Fd() const { return fd_; }
  // The local moment, as the timer queue keeps it; taken as that far from now,
  // so a change of zone or daylight-saving time is seen at the next setting.
  void At(LocalMillis due, LocalMillis now);
  void Cancel();
  // Reads the expiry once the descriptor is readable.
  void Acknowledge();

 private:
  int fd_ = -1;
};
