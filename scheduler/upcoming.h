// What runs next: the calls the current options would make, in order, from
// the armed event on. Chosen by the list's own selection, so what it shows
// is what runs.
#pragma once

#include <string>
#include <vector>

struct UpcomingCall {
  std::string date, time, command;
  bool operator==(const UpcomingCall&) const = default;
};

struct UpcomingFrom {
  // The armed event; an empty time when none is.
  std::string command, date, time;
  // The clock, MM/DD/YY and HH:MM, and the minute last called.
  std::string today, now, lastCalled;
  bool runList = false, recycle = false;
  int year = 0;
};

// The next count calls: the armed event first (when its minute is still to
// come), then what Call From List or Recycle List would arm after it.
std::vector<UpcomingCall> Upcoming(const std::vector<std::string>& list, const UpcomingFrom& from,
                                   size_t count);

// What the Upcoming viewer shows and "tolvarek --upcoming" prints: a call a
// line (MM/DD/YY  HH:MM  COMMAND), or one line saying that nothing would run.
std::vector<std::string> UpcomingLines(const std::vector<UpcomingCall>& calls);
