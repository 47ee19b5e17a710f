/*
 * Tests by fixed character positions whether a text is laid out as a schedule entry, not whether
 * its digits make a real date or time.
 */
#include "fields/entry_text.h"

#include "fields/recurrence.h"

namespace {

bool Digit(char c) {
  return c >= '0' && c <= '9';
}

bool Blank(char c) {
  return c == ' ' || (c >= 9 && c <= 13);
}

}  // namespace

bool HasEntryLayout(std::string_view e) {
  // The command starts at offset 18, so 19 characters is the least; testing that first keeps the
  // later indexes in range.
  if (e.size() < 19 || (e[0] != '+' && e[0] != '=' && e[0] != '*')) return false;
  // A recurring entry holds its form where the others hold MM/DD/YY.
  if (e[0] == '*' ? !RecurrenceInField(e.substr(1, 8))
                  : !Digit(e[1]) || !Digit(e[2]) || e[3] != '/' || !Digit(e[4]) || !Digit(e[5]) ||
                        e[6] != '/' || !Digit(e[7]) || !Digit(e[8]))
    return false;
  for (size_t at : {11, 12, 14, 15})
    if (!Digit(e[at])) return false;
  return e[9] == ' ' && e[10] == ' ' && e[13] == ':' && e[16] == ' ' && e[17] == ' ' &&
         !Blank(e[18]);
}
