// Recurring dates on their own: the typed forms, their stored text, the days they name.
#include "fields/recurrence.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// Each row is typed text with the form it is stored as, or nullptr for a refusal. The stored form
// fixes the case ("sa,SU" becomes "Sa,Su") and keeps the order of the days. It has to fit a date
// field of 8 characters: "Mo-We,Fr" fills it exactly, while "Mo,Tu,We,Th" needs 11 and is refused.
TEST(RecurrenceTest, TypedFormsAcceptedAndRefused) {
  struct Case {
    const char* name;
    const char* typed;
    const char* stored;  // nullptr: refused
  } cases[] = {
      {"workdays", "Mo-Fr", "Mo-Fr"},
      {"as the date field uppercases it", "MO-FR", "Mo-Fr"},
      {"any case", "sa,SU", "Sa,Su"},
      {"a list", "Mo,We,Fr", "Mo,We,Fr"},
      {"a short range", "Tu-Th", "Tu-Th"},
      {"a range and a day", "Mo-We,Fr", "Mo-We,Fr"},
      {"one day", "Su", "Su"},
      {"a whole week", "Mo-Su", "Mo-Su"},
      {"the 15th of each month", "**/15/**", "**/15/**"},
      {"the 31st of each month", "**/31/**", "**/31/**"},
      {"every 24 December", "12/24/**", "12/24/**"},
      {"29 February", "02/29/**", "02/29/**"},
      {"a range that wraps past Sunday", "Fr-Mo", nullptr},
      {"more than 8 characters", "Mo,Tu,We,Th", nullptr},
      {"three letters", "Mon", nullptr},
      {"an empty name", "Mo,,Fr", nullptr},
      {"a trailing comma", "Mo,", nullptr},
      {"not a day", "Xy", nullptr},
      {"day 0 of each month", "**/00/**", nullptr},
      {"day 32 of each month", "**/32/**", nullptr},
      {"30 February", "02/30/**", nullptr},
      {"31 April", "04/31/**", nullptr},
      {"month 13", "13/01/**", nullptr},
      {"every month of one year", "**/15/26", nullptr},
      {"a plain date", "12/24/26", nullptr},
      {"the every-day date", "00/00/00", nullptr},
      {"empty", "", nullptr},
  };
  for (const Case& c : cases) {
    std::optional<std::string> got = RecurrenceOf(c.typed);
    if (c.stored) {
      // ASSERT leaves the test here if nothing came back, so the lines below never dereference an
      // empty optional.
      ASSERT_TRUE(got) << c.name;
      EXPECT_EQ(*got, c.stored) << c.name;
      EXPECT_EQ(RecurrenceField(*got).size(), 8u) << c.name;
      // Padding to the field and reading it back must give the same form: "Su" gains six blanks
      // and loses them again.
      EXPECT_EQ(RecurrenceInField(RecurrenceField(*got)), got) << c.name;
    } else {
      // The message is only evaluated when the check fails, and then got holds a value, so *got is
      // valid.
      EXPECT_FALSE(got) << c.name << ": " << *got;
    }
  }
  EXPECT_EQ(RecurrenceField("Mo-Fr"), "Mo-Fr   ");
  // RecurrenceOf takes "MO-FR" from the keyboard, but RecurrenceInField does not correct case.
  EXPECT_FALSE(RecurrenceInField("MO-FR   ")) << "only the stored form is read from an entry";
}

TEST(RecurrenceTest, WhichDaysEachFormNames) {
  // 21 December 2026 is a Monday; 2028 is a leap year, 2027 is not.
  struct Case {
    const char* name;
    // The date as one number, year * 10000 + month * 100 + day.
    long day;
    const char* form;
    bool runs;
  } cases[] = {
      {"a Monday, workdays", 20261221, "Mo-Fr", true},
      {"a Saturday, workdays", 20261226, "Mo-Fr", false},
      {"a Saturday, weekend", 20261226, "Sa,Su", true},
      {"a Sunday, weekend", 20261227, "Sa,Su", true},
      {"a Monday, weekend", 20261228, "Sa,Su", false},
      {"a Wednesday, Mo,We,Fr", 20261223, "Mo,We,Fr", true},
      {"a Thursday, Mo,We,Fr", 20261224, "Mo,We,Fr", false},
      {"a Friday, Mo-We,Fr", 20261225, "Mo-We,Fr", true},
      {"the 31st, of each month", 20261231, "**/31/**", true},
      {"the 30th, the 31st of each month", 20261130, "**/31/**", false},
      {"24 December", 20261224, "12/24/**", true},
      {"24 November", 20261124, "12/24/**", false},
      {"29 February of a leap year", 20280229, "02/29/**", true},
      {"28 February of a common year", 20270228, "02/29/**", false},
      {"1 March of a common year", 20270301, "02/29/**", false},
      {"the day the clocks go forward in Berlin, a Sunday", 20270328, "Su", true},
      {"the day they go back, a Sunday", 20271031, "Sa,Su", true},
      {"the Monday after", 20271101, "Sa,Su", false},
  };
  for (const Case& c : cases) EXPECT_EQ(RecursOn(c.form, c.day), c.runs) << c.name;
}

TEST(RecurrenceTest, TheNextDayAFormNames) {
  struct Case {
    const char* name;
    const char* form;
    long from;
    // Empty when the form is a plain date and so no recurrence.
    std::optional<long> next;
  } cases[] = {
      {"a workday is itself", "Mo-Fr", 20261222, 20261222},
      {"Saturday to Monday", "Mo-Fr", 20261226, 20261228},
      {"across the year", "Mo", 20261229, 20270104},
      {"the 31st skips the months without one", "**/31/**", 20270401, 20270531},
      {"29 February from a common year", "02/29/**", 20270101, 20280229},
      {"no form", "12/24/26", 20261222, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(NextRecurrence(c.form, c.from), c.next) << c.name;
}

}  // namespace
