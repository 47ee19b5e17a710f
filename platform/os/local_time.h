// Broken-down local time from the desktop's wall clock, and back.
#pragma once

#include <cstdint>

// Local wall-clock time: milliseconds since 1970-01-01 00:00 local time.
using LocalMillis = int64_t;

// The local wall clock a run reads: the machine's, or a test's virtual one.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual LocalMillis Now() = 0;
};

struct CivilTime {
  int year, month, day, hour, minute, second, millisecond;
};

CivilTime ToCivil(LocalMillis t);
LocalMillis FromCivil(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
// Whether the calendar has that day: a month 1 to 12 and a day the month has.
bool IsCivilDate(int year, int month, int day);
// The local wall clock of this machine, for the real back ends. It follows a
// changed TZ at once, and a replaced zone file: asked on every read, or, with
// zonePolled, only when the loop saw ZoneWatchFd() readable and called
// FollowZoneFile() (no system call per read).
LocalMillis SystemLocalNow(bool zonePolled = false);
// The zone file's watch, for a loop's poll set (-1 when none could be made).
int ZoneWatchFd();
// Reads what the watch says and takes a changed zone file.
void FollowZoneFile();

// The machine's wall clock, as a Clock.
Clock& SystemClock();
