/*
 * Turns date and time texts into calendar minutes that can be compared, and counts days and
 * minutes by way of local milliseconds, which needs the HH:MM shape that parsing lets through.
 */
#include "scheduler/event_moment.h"

#include "fields/calendar_date.h"
#include "platform/os/local_time.h"

namespace {
LocalMillis MillisOf(const EventMoment& m) {
  int hour = (m.time[0] - '0') * 10 + (m.time[1] - '0');
  int minute = (m.time[3] - '0') * 10 + (m.time[4] - '0');
  return FromCivil(static_cast<int>(m.day / 10000), static_cast<int>(m.day / 100 % 100),
                   static_cast<int>(m.day % 100), hour, minute);
}
}  // namespace

std::optional<EventMoment> MomentOf(std::string_view date, std::string_view time, int currentYear) {
  std::optional<long> day = CalendarDay(date, currentYear);
  auto digit = [&](size_t i) { return time[i] >= '0' && time[i] <= '9'; };
  // The length is tested first, so the fixed positions exist; with digits assured, text order is
  // number order and 23:59 is the last time accepted.
  if (!day || time.size() != 5 || time[2] != ':' || !digit(0) || !digit(1) || !digit(3) ||
      !digit(4) || time.substr(0, 2) > "23" || time[3] > '5')
    return std::nullopt;
  return EventMoment{*day, std::string(time)};
}

std::string DateTextOf(long day) {
  auto two = [](long v) {
    auto n = static_cast<unsigned>(v % 100);
    return std::string{static_cast<char>('0' + n / 10), static_cast<char>('0' + n % 10)};
  };
  // 20250307 gives 03, 07 and 25, so the text is 03/07/25.
  return two(day / 100) + "/" + two(day) + "/" + two(day / 10000);
}

long DayAfter(long day) {
  CivilTime c = ToCivil(FromCivil(static_cast<int>(day / 10000), static_cast<int>(day / 100 % 100),
                                  static_cast<int>(day % 100)) +
                        86400000LL);
  return static_cast<long>(c.year) * 10000 + c.month * 100L + c.day;
}

long MinutesBetween(const EventMoment& a, const EventMoment& b) {
  // Negative when b comes before a.
  return static_cast<long>((MillisOf(b) - MillisOf(a)) / 60000);
}
