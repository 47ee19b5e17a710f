#include "fields/recurrence.h"

#include <array>

#include "platform/os/local_time.h"

namespace {

// The index is the weekday's bit in the mask, and the spelling is the one stored, so neither order
// nor case can change freely.
constexpr std::array<const char*, 7> kDays = {"Mo", "Tu", "We", "Th", "Fr", "Sa", "Su"};

// Monday 0 to Sunday 6, nothing for another text; any letter case.
std::optional<int> DayName(std::string_view s) {
  if (s.size() != 2) return std::nullopt;
  auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; };
  for (int i = 0; i < 7; ++i)
    if (lower(s[0]) == lower(kDays[i][0]) && lower(s[1]) == lower(kDays[i][1])) return i;
  return std::nullopt;
}

// The weekdays a list names as a mask, bit 0 Monday; nothing when it is no list.
std::optional<unsigned> WeekdayMask(std::string_view s, std::string* stored) {
  if (s.empty() || s.size() > 8) return std::nullopt;
  unsigned mask = 0;
  std::string out;
  size_t at = 0;
  // The <= gives a trailing comma one more, empty part, which DayName refuses; with < the text
  // "Mo," would pass as a list.
  while (at <= s.size()) {
    size_t end = s.find(',', at);
    std::string_view part = s.substr(at, end == std::string_view::npos ? s.npos : end - at);
    std::optional<int> first = DayName(part.substr(0, 2)), last = first;
    if (part.size() == 5 && part[2] == '-') last = DayName(part.substr(3));
    // A range runs forward within one week: Fr-Mo does not wrap past Sunday.
    if (!first || !last || (part.size() != 2 && part.size() != 5) || *last < *first)
      return std::nullopt;
    // "mo-we,FR" sets bits 0 to 2 and then bit 4, so the mask is 23 and the stored form
    // "Mo-We,Fr".
    for (int d = *first; d <= *last; ++d) mask |= 1u << d;
    if (!out.empty()) out += ',';
    out += kDays[static_cast<size_t>(*first)];
    if (part.size() == 5) out += std::string("-") + kDays[static_cast<size_t>(*last)];
    if (end == std::string_view::npos) break;
    at = end + 1;
  }
  if (stored) *stored = out;
  return mask;
}

// Reads s[at] and s[at + 1] unchecked; callers test for 8 characters first.
bool TwoDigits(std::string_view s, size_t at, int* v) {
  if (s[at] < '0' || s[at] > '9' || s[at + 1] < '0' || s[at + 1] > '9') return false;
  *v = (s[at] - '0') * 10 + (s[at + 1] - '0');
  return true;
}

// Days since 1970-01-01 of a civil date (proleptic Gregorian).
long DaysFromCivil(long y, long m, long d) {
  // January and February count as the end of the year before, which puts the leap day last. For
  // 1970-01-01 this gives year 1969, era 4, yoe 369, doy 306 and doe 135080, and the result is 0.
  y -= m <= 2;
  long era = (y >= 0 ? y : y - 399) / 400;
  long yoe = y - era * 400;
  long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

}  // namespace

// Applies the same tests as RecurrenceOf; a change to the accepted forms has to be made in both.
bool IsRecurrence(std::string_view t) {
  if (t.size() == 8 && t[2] == '/' && t[5] == '/' && t.substr(6) == "**") {
    int month = 0, day = 0;
    if (!TwoDigits(t, 3, &day) || day < 1) return false;
    if (t.substr(0, 2) == "**") return day <= 31;
    return TwoDigits(t, 0, &month) && IsCivilDate(2000, month, day);
  }
  return WeekdayMask(t, nullptr).has_value();
}

// Only trims and does not check that the rest is a form. The result points into the caller's text,
// and a blank field gives an empty view.
std::string_view FieldForm(std::string_view field) {
  size_t end = field.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string_view() : field.substr(0, end + 1);
}

std::optional<std::string> RecurrenceOf(std::string_view t) {
  if (t.size() == 8 && t[2] == '/' && t[5] == '/' && t.substr(6) == "**") {
    int month = 0, day = 0;
    if (!TwoDigits(t, 3, &day) || day < 1) return std::nullopt;
    if (t.substr(0, 2) == "**") {
      if (day > 31) return std::nullopt;
      return std::string(t);
    }
    // 29 February is a day of the year: it comes in leap years.
    if (!TwoDigits(t, 0, &month) || !IsCivilDate(2000, month, day)) return std::nullopt;
    return std::string(t);
  }
  std::string stored;
  if (WeekdayMask(t, &stored)) return stored;
  return std::nullopt;
}

bool RecursOn(std::string_view form, long day) {
  int y = static_cast<int>(day / 10000), m = static_cast<int>(day / 100 % 100),
      d = static_cast<int>(day % 100);
  if (form.size() == 8 && form[2] == '/') {
    int fm = 0, fd = 0;
    if (!TwoDigits(form, 3, &fd) || fd != d) return false;
    return form.substr(0, 2) == "**" || (TwoDigits(form, 0, &fm) && fm == m);
  }
  std::optional<unsigned> mask = WeekdayMask(form, nullptr);
  if (!mask) return false;
  // 1970-01-01 was a Thursday (3 with Monday 0).
  long weekday = ((DaysFromCivil(y, m, d) + 3) % 7 + 7) % 7;
  return (*mask >> weekday) & 1u;
}

std::optional<long> NextRecurrence(std::string_view form, long from) {
  if (!RecurrenceOf(form)) return std::nullopt;
  long day = from;
  // 8 * 366 is 2928 days. The longest wait is for 29 February across a century year: from 20960301
  // it comes on 21040229, 2920 days later, as 2100 is no leap year.
  for (int i = 0; i < 8 * 366; ++i) {
    if (RecursOn(form, day)) return day;
    int y = static_cast<int>(day / 10000), m = static_cast<int>(day / 100 % 100),
        d = static_cast<int>(day % 100) + 1;
    // Carries into the next month or year: 20241231 becomes day 32, then month 13, then 20250101.
    if (!IsCivilDate(y, m, d)) {
      d = 1;
      if (++m > 12) m = 1, ++y;
    }
    day = static_cast<long>(y) * 10000 + m * 100L + d;
  }
  return std::nullopt;
}

std::string RecurrenceField(std::string_view form) {
  std::string field(form);
  // Pads "Sa,Su" with three blanks. A longer text would be cut, but stored forms have at most 8
  // characters.
  field.resize(8, ' ');
  return field;
}

std::optional<std::string> RecurrenceInField(std::string_view field) {
  if (field.size() != 8) return std::nullopt;
  size_t end = field.find_last_not_of(' ');
  if (end == std::string_view::npos) return std::nullopt;
  std::optional<std::string> form = RecurrenceOf(field.substr(0, end + 1));
  // Only the stored form: what was typed otherwise was stored otherwise.
  if (!form || *form != field.substr(0, end + 1)) return std::nullopt;
  return form;
}
