#include "scheduler/event_moment.h"

#include <ctime>

#include "fields/calendar_date.h"
#include "platform/os/local_time.h"

namespace {
LocalMillis MillisOf(const EventMoment& m) {
  int hour = (m.time[0] - '0') * 10 + (m.time[1] - '0');
  int minute = (m.time[3] - '0') * 10 + (m.time[4] - '0');
  return FromCivil(static_cast<int>(m.day / 10000), static_cast<int>(m.day / 100 % 100),
                   static_cast<int>(m.day % 100), hour, minute);
}

EventMoment MomentAt(LocalMillis t) {
  CivilTime c = ToCivil(t);
  std::string time = "00:00";
  time[0] = static_cast<char>('0' + c.hour / 10);
  time[1] = static_cast<char>('0' + c.hour % 10);
  time[3] = static_cast<char>('0' + c.minute / 10);
  time[4] = static_cast<char>('0' + c.minute % 10);
  return {static_cast<long>(c.year) * 10000 + c.month * 100L + c.day, time};
}

// The zone's offset from UTC at a moment, in seconds.
long OffsetAt(std::time_t utc) {
  std::tm local{};
  localtime_r(&utc, &local);
  return local.tm_gmtoff;
}

// Whether the local clock shows the wall-clock second local (as seconds since
// 1970-01-01 00:00 local): some moment has it under the offset in force then.
// Only the offsets a day either side are tried: zones change theirs months apart.
bool Shown(std::time_t local) {
  long before = OffsetAt(local - 86400), after = OffsetAt(local + 86400);
  if (before == after) return true;
  return OffsetAt(local - before) == before || OffsetAt(local - after) == after;
}

// A gap is at most a day (a zone that moved across the date line).
constexpr int kLongestGapMinutes = 1440;
}  // namespace

EventMoment RunMoment(long day, std::string_view time) {
  EventMoment at{day, std::string(time)};
  LocalMillis t = MillisOf(at);
  if (Shown(static_cast<std::time_t>(t / 1000))) return at;
  for (int i = 0; i < kLongestGapMinutes; ++i) {
    t += 60000;
    if (Shown(static_cast<std::time_t>(t / 1000))) return MomentAt(t);
  }
  return at;
}

bool SteadyOffsetAround(long day) {
  auto t = static_cast<std::time_t>(MillisOf({day, "00:00"}) / 1000);
  constexpr std::time_t kDay = 86400;
  long before = OffsetAt(t - 2 * kDay);
  return OffsetAt(t + kDay) == before && OffsetAt(t + 3 * kDay) == before;
}

std::optional<EventMoment> RunMomentOf(std::string_view date, std::string_view time,
                                       int currentYear) {
  std::optional<EventMoment> at = MomentOf(date, time, currentYear);
  if (at) at = RunMoment(at->day, at->time);
  return at;
}

std::string FirstTimeRunningAt(long day, std::string_view now) {
  EventMoment at{day, std::string(now)};
  if (now.size() != 5 || now == "00:00" || RunMoment(day, now) != at) return at.time;
  LocalMillis t = MillisOf(at);
  // Back over the minutes that run at now: those of a gap that ends here.
  for (int i = 0; i < kLongestGapMinutes; ++i) {
    EventMoment before = MomentAt(t - 60000);
    if (before.day != day || RunMoment(day, before.time) < at) break;
    t -= 60000;
  }
  return MomentAt(t).time;
}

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
