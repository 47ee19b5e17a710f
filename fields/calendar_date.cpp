/*
 * Turns an MM/DD/YY text into one comparable number, after placing its two-digit year in a
 * hundred-year window.
 */
#include "fields/calendar_date.h"

#include "platform/os/local_time.h"

namespace {
bool Digits2(std::string_view s, size_t at, int* value) {
  if (s.size() < at + 2) return false;
  char a = s[at], b = s[at + 1];
  if (a < '0' || a > '9' || b < '0' || b > '9') return false;
  *value = (a - '0') * 10 + (b - '0');
  return true;
}
}  // namespace

std::optional<long> CalendarDay(std::string_view text, int currentYear) {
  int month, day, yy;
  if (text.size() != 8 || text[2] != '/' || text[5] != '/' || !Digits2(text, 0, &month) ||
      !Digits2(text, 3, &day) || !Digits2(text, 6, &yy))
    return std::nullopt;
  int first = currentYear - 50;
  // With currentYear 2024 first is 1974: yy 74 gives 1974 and yy 73 gives 1974 + 99 = 2073. The +
  // 100 lifts a negative remainder.
  int year = first + ((yy - first) % 100 + 100) % 100;
  if (!IsCivilDate(year, month, day)) return std::nullopt;
  return static_cast<long>(year) * 10000 + static_cast<long>(month) * 100 + day;
}
