// The alarm that wakes a sleeping machine for the armed event: a timer on
// CLOCK_REALTIME_ALARM. Setting one needs CAP_WAKE_ALARM: a process run as
// root holds it itself; any other asks the package's helper, tolvarek-wake,
// installed with that file capability, which holds one such timer for the
// time it is given while its caller lives. Where neither may, nothing wakes.
#pragma once

#include <optional>
#include <string>

#include "platform/os/local_time.h"

class WakeAlarm {
 public:
  virtual ~WakeAlarm() = default;
  // Why this process cannot set a wake alarm; empty when it can.
  virtual std::string Refusal() = 0;
  // Holds the alarm for the local wall-clock moment at, or none. The same
  // moment again changes nothing; where Refusal() says why not, nothing.
  virtual void Hold(std::optional<LocalMillis> at) = 0;
};

// The machine's: in this process under CAP_WAKE_ALARM, else through the helper.
WakeAlarm& SystemWakeAlarm();
// One that may not: what a run without a program (tests, --upcoming) stands on.
WakeAlarm& NoWakeAlarm();

// The helper's rule for a time it is given (seconds since the epoch): in the
// future, and within a year of now.
inline bool WakeTimeAllowed(long long at, long long now) {
  return at > now && at - now <= 366LL * 24 * 3600;
}
