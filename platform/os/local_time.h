// Broken-down local time from the desktop's wall clock, and back.
#pragma once

#include "platform/window_system/desktop.h"

struct CivilTime {
  int year, month, day, hour, minute, second, millisecond;
};

CivilTime ToCivil(LocalMillis t);
LocalMillis FromCivil(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
// Whether the calendar has that day: a month 1 to 12 and a day the month has.
bool IsCivilDate(int year, int month, int day);
// The local wall clock of this machine, for the real back ends.
LocalMillis SystemLocalNow();
