// A minute of the calendar: the day as YYYYMMDD and the time text HH:MM.
// Orders by the calendar, where the date texts order months first.
#pragma once

#include <optional>
#include <string>
#include <string_view>

struct EventMoment {
  long day = 0;
  std::string time;
  auto operator<=>(const EventMoment&) const = default;
};

// Nothing when the date is not a calendar date (its year taken around
// currentYear) or the time not HH:MM of a day.
std::optional<EventMoment> MomentOf(std::string_view date, std::string_view time, int currentYear);
// The minute an entry timed HH:MM really runs on day in the local zone: that
// minute, or, when the clock skips it that day (the hour a daylight-saving
// change jumps over), the first minute after the gap, as cron does. A minute
// the clock shows twice is itself: it runs at its first pass.
EventMoment RunMoment(long day, std::string_view time);
// MomentOf moved to the minute it really runs.
std::optional<EventMoment> RunMomentOf(std::string_view date, std::string_view time,
                                       int currentYear);
// The earliest time of day whose RunMoment is at now or later: now, or the
// first minute of a gap that ends at now (those run now too).
std::string FirstTimeRunningAt(long day, std::string_view now);
// The date text MM/DD/YY of a YYYYMMDD day, and the day after it.
std::string DateTextOf(long day);
long DayAfter(long day);
// Whether the zone keeps one offset from two days before day to two days
// after it: a day with no clock change in or near it.
bool SteadyOffsetAround(long day);
// Whole minutes from a to b by the wall clock.
long MinutesBetween(const EventMoment& a, const EventMoment& b);
