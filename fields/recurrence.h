// Dates that recur: weekdays by their two-letter names (Mo-Fr, Sa,Su,
// Mo,We,Fr, Mo-We,Fr), a day of every month (**/15/**) and a day of every
// year (12/24/**). On the days it names a recurring entry is what an
// every-day entry is every day; on other days it is not there.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// The stored form of a typed recurring date (names in any case, at most 8
// characters), or nothing when the text is no such form.
std::optional<std::string> RecurrenceOf(std::string_view typed);
// Whether a form (in any letter case) is one at all; nothing is allocated.
bool IsRecurrence(std::string_view form);
// The form an entry's 8 date characters hold, without the blanks after it.
std::string_view FieldForm(std::string_view field);
// Whether the stored form names the day YYYYMMDD of the local calendar.
bool RecursOn(std::string_view form, long day);
// The first day from YYYYMMDD on that the form names, within eight years
// (29 February comes at least once in them); nothing when none does.
std::optional<long> NextRecurrence(std::string_view form, long from);
// The 8 characters an entry holds at offset 1: the form, blanks after it.
std::string RecurrenceField(std::string_view form);
// The form from those 8 characters, nothing when they hold none.
std::optional<std::string> RecurrenceInField(std::string_view field);
