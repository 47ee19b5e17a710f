// Recurring entries in the program: added by typing, armed by Start, and
// recycled on the days they name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/os/local_time.h"
#include "templates/control_ids.h"
#include "tests/support/app_fixture.h"

namespace {

class RecurringEntryTest : public AppTest {};

// The form is stored in the usual spelling of the days and padded to the eight characters of a
// date, with two blanks after it. "mo-fr" therefore gets five blanks and "Mo,We,Fr", already eight
// long, gets two, and the time starts at offset 11 in both.
TEST_F(RecurringEntryTest, AddStoresTheFormLeftAlignedInTheDate) {
  struct Case {
    const char* name;
    const char* typed;
    const char* entry;  // nullptr: "Invalid Date"
  } cases[] = {
      {"workdays, any case", "mo-fr", "*Mo-Fr     07:30  backup"},
      {"the weekend", "Sa,Su", "*Sa,Su     07:30  backup"},
      {"three days", "MO,WE,FR", "*Mo,We,Fr  07:30  backup"},
      {"the first of each month", "**/01/**", "***/01/**  07:30  backup"},
      {"every 24 December", "12/24/**", "*12/24/**  07:30  backup"},
      {"a range past Sunday", "Fr-Mo", nullptr},
      {"day 32", "**/32/**", nullptr},
  };
  TEventDialog& w = StartApp();
  desk.AlwaysAnswer("Invalid Date", IDOK);
  for (const Case& c : cases) {
    while (w.CommandBox->GetCount() > 0) w.CommandBox->DeleteString(0);
    // Boxes from earlier cases stay in the record, so a refusal is seen as one more than before.
    size_t warned = desk.BoxesCaptioned("Invalid Date").size();
    w.UserType(IdDateEdit, c.typed);
    w.UserType(IdTimeEdit, "07:30");
    w.UserType(IdCommandBox, "backup");
    w.UserPress(IdAdd);
    if (c.entry) {
      ASSERT_EQ(w.CommandBox->GetCount(), 1) << c.name;
      EXPECT_EQ(*w.CommandBox->Item(0), c.entry) << c.name;
    } else {
      EXPECT_EQ(w.CommandBox->GetCount(), 0) << c.name;
      EXPECT_EQ(desk.BoxesCaptioned("Invalid Date").size(), warned + 1) << c.name;
    }
  }
  // Recurring entries sort together, before the every-day ones.
  w.CommandBox->AddString("+00/00/00  06:00  early");
  // Added last but expected first: "*" sorts before "+" in ASCII.
  w.CommandBox->AddString("*Mo-Fr     08:00  work");
  EXPECT_EQ(*w.CommandBox->Item(0), "*Mo-Fr     08:00  work");
}

TEST_F(RecurringEntryTest, StartArmsTheNextDayItNames) {
  // Tuesday 22 December 2026, 09:00.
  struct Case {
    const char* name;
    const char* date;
    const char* time;
    const char* armed;
  } cases[] = {
      {"workdays, later today", "Mo-Fr", "10:00", "12/22/26"},
      {"workdays, passed today", "Mo-Fr", "08:00", "12/23/26"},
      {"this minute", "Tu", "09:00", "12/22/26"},
      {"Friday, passed today", "Fr", "08:00", "12/25/26"},
      {"the weekend", "Sa,Su", "10:00", "12/26/26"},
      {"the 22nd, passed today", "**/22/**", "08:00", "01/22/27"},
      {"the 31st", "**/31/**", "08:00", "12/31/26"},
      {"22 December, passed today", "12/22/**", "08:00", "12/22/27"},
  };
  WriteFile(Ini(), Options("WarnPreEvent=0\nWarnPostEvent=0\n"));
  StartApp();
  // The clock stands still and the program is not restarted, so each Arm replaces the event of the
  // case before.
  for (const Case& c : cases) {
    Arm("backup", c.time, c.date);
    EXPECT_STREQ(app->EventCommand, "backup") << c.name;
    EXPECT_STREQ(app->EventTime, c.time) << c.name;
    EXPECT_STREQ(app->EventDate, c.armed) << c.name;
    EXPECT_EQ(Main().DateEdit->GetText(), c.armed) << c.name;
  }
}

TEST_F(RecurringEntryTest, RecycleListOverAWeek) {
  WriteFile(Ini(), Options("WarnPreEvent=0\nWarnPostEvent=0\nRecycleList=1\nClockFast=0\n") +
                       "[cmdlist]\nCmdList1=*Mo-Fr     07:30  work\nCmdList2=*Sa,Su     09:00  "
                       "rest\nCmdList3=+00/00/00  12:00  noon\nCmdList4=*12/25/**  08:00  gift\n");
  // Sunday 20 December 2026, late: the change of day to Monday arms the list.
  desk.SetNow(2026, 12, 20, 23, 50, 0);
  StartApp();
  desk.AdvanceTo(FromCivil(2026, 12, 27, 23, 59));
  // Fifteen calls: work and noon on five workdays, rest and noon on two weekend days, and gift
  // once, between work and noon on the 25th. Nothing is called on the 20th, because the program
  // starts at 23:50, after that day's last entry.
  EXPECT_EQ(StartedByMinute(),
            (std::vector<std::string>{"12/21 07:30 work", "12/21 12:00 noon", "12/22 07:30 work",
                                      "12/22 12:00 noon", "12/23 07:30 work", "12/23 12:00 noon",
                                      "12/24 07:30 work", "12/24 12:00 noon", "12/25 07:30 work",
                                      "12/25 08:00 gift", "12/25 12:00 noon", "12/26 09:00 rest",
                                      "12/26 12:00 noon", "12/27 09:00 rest", "12/27 12:00 noon"}));
  // Sunday's calls done, the list waits; Monday's change of day arms its concrete day.
  EXPECT_EQ(Main().CommandBox->GetText(), "WAITING FOR DAY CHANGE");
  // One minute past midnight is enough for the change of day, and Monday's first entry is then
  // armed hours before its time.
  desk.AdvanceTo(FromCivil(2026, 12, 28, 0, 1));
  EXPECT_STREQ(app->EventCommand, "work");
  EXPECT_STREQ(app->EventDate, "12/28/26");
  EXPECT_STREQ(app->EventTime, "07:30");
}

}  // namespace
