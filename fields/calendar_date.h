// Date texts MM/DD/YY read by the calendar: the two-digit year is taken in
// the hundred years around the current year.
#pragma once

#include <optional>
#include <string_view>

// The date as the number YYYYMMDD, which orders dates by the calendar; nothing
// when the text is not MM/DD/YY or not a date that comes (a month outside 01-12, a day the
// month lacks, 29 February outside a leap year).
std::optional<long> CalendarDay(std::string_view mmddyy, int currentYear);
