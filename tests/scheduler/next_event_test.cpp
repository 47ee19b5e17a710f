#include <gtest/gtest.h>

#include "tests/support/app_fixture.h"

namespace {

struct SelectCase {
  const char* name;
  SelectMode mode;
  std::vector<std::string> list;
  const char* lastCalled;
  const char* expected;  // the chosen entry, or nullptr for -1
};

class NextEventTest : public AppTest {
 protected:
  // Runs each case on a list of its own, at the desk's present time.
  void Check(const std::vector<SelectCase>& cases) {
    TEventDialog& w = StartApp();
    for (const SelectCase& c : cases) {
      while (w.CommandBox->GetCount() > 0) w.CommandBox->DeleteString(0);
      for (const std::string& e : c.list) w.CommandBox->AddString(e);
      std::snprintf(w.LastCalled, sizeof w.LastCalled, "%s", c.lastCalled);
      std::vector<std::string> before = w.CommandBox->Items();
      int i = w.SelectNextEvent(c.mode);
      if (!c.expected) {
        EXPECT_EQ(i, -1) << c.name;
      } else {
        ASSERT_GE(i, 0) << c.name;
        EXPECT_EQ(*w.CommandBox->Item(i), c.expected) << c.name;
      }
      EXPECT_EQ(w.CommandBox->Items(), before) << c.name << ": the list is not changed";
      EXPECT_STREQ(w.LastCalled, c.lastCalled) << c.name;
    }
  }
};

const SelectMode kAllModes[] = {NextToday, NextTodayOrEveryDay, NextLaterDate, LaterDayOrEveryDay,
                                FirstEveryDay};

TEST_F(NextEventTest, EmptyListGivesNothingInEveryMode) {
  std::vector<SelectCase> cases;
  for (SelectMode m : kAllModes) cases.push_back({"empty", m, {}, "", nullptr});
  Check(cases);
}

TEST_F(NextEventTest, TodayAndEveryDay) {
  // Today is 12/22/26 and the clock says 09:00.
  const std::string early = "=12/22/26  08:59  early", now = "=12/22/26  09:00  now",
                    later = "=12/22/26  09:30  later", every = "+00/00/00  09:30  every",
                    everyEarly = "+00/00/00  08:00  everyEarly",
                    dated2 = "=12/22/26  09:29  dated2", tomorrow = "=12/23/26  09:30  tomorrow";
  Check({
      {"this minute counts when not yet called", NextToday, {early, now, later}, "", now.c_str()},
      {"not after LastCalled", NextToday, {early, now, later}, "09:00", later.c_str()},
      {"before now is passed over", NextToday, {early}, "", nullptr},
      {"never an every-day entry", NextToday, {every, tomorrow}, "", nullptr},
      {"tie goes to every day", NextTodayOrEveryDay, {later, every}, "", every.c_str()},
      {"earlier dated wins", NextTodayOrEveryDay, {dated2, every}, "", dated2.c_str()},
      {"every-day before now passed over",
       NextTodayOrEveryDay,
       {everyEarly, later},
       "",
       later.c_str()},
      {"every-day alone", NextTodayOrEveryDay, {everyEarly, every}, "", every.c_str()},
      {"both called already", NextTodayOrEveryDay, {later, every}, "09:30", nullptr},
      {"first every-day whatever its time",
       FirstEveryDay,
       {later, everyEarly, every},
       "",
       everyEarly.c_str()},
      {"no every-day entry", FirstEveryDay, {later, tomorrow}, "", nullptr},
      {"every-day whatever now and LastCalled",
       LaterDayOrEveryDay,
       {everyEarly},
       "23:59",
       everyEarly.c_str()},
      {"a later day", LaterDayOrEveryDay, {early, tomorrow}, "", tomorrow.c_str()},
      {"only today and before", LaterDayOrEveryDay, {early, "=12/21/26  10:00  past"}, "", nullptr},
  });
}

TEST_F(NextEventTest, LaterDatesByTheCalendar) {
  desk.SetNow(2026, 12, 22, 9, 0, 0);
  const std::string jan = "=01/05/27  08:00  january", dec23 = "=12/23/26  10:00  dec23",
                    dec23b = "=12/23/26  07:00  dec23b", past = "=06/01/26  08:00  past",
                    today = "=12/22/26  23:00  today", bad = "=13/45/27  08:00  bad",
                    every = "+00/00/00  08:00  every";
  Check({
      {"next January after December", NextLaterDate, {jan, past, today}, "", jan.c_str()},
      {"earliest later date, not the first in text order",
       NextLaterDate,
       {jan, dec23},
       "",
       dec23.c_str()},
      {"equal dates: the first in list order", NextLaterDate, {dec23, dec23b}, "", dec23b.c_str()},
      {"never today, the past, every day or no date",
       NextLaterDate,
       {today, past, every, bad, "=1"},
       "",
       nullptr},
      {"a later day across the year end", LaterDayOrEveryDay, {jan, past}, "", jan.c_str()},
      {"a date that is no date never comes", LaterDayOrEveryDay, {bad}, "", nullptr},
  });
}

TEST_F(NextEventTest, PastDateInTextOrderIsNotArmed) {
  desk.SetNow(2027, 1, 5, 9, 0, 0);
  Check({{"06/01/26 passed", NextLaterDate, {"=06/01/26  08:00  gone"}, "", nullptr},
         {"one day later",
          NextLaterDate,
          {"=06/01/26  08:00  gone", "=01/06/27  08:00  next"},
          "",
          "=01/06/27  08:00  next"}});
}

TEST_F(NextEventTest, ShortAndMalformedEntriesAreReadAtTheFixedOffsets) {
  Check({
      {"no time: before every time", LaterDayOrEveryDay, {"+00/00/00"}, "", nullptr},
      {"cut time before now", NextTodayOrEveryDay, {"+00/00/00  0"}, "", nullptr},
      {"cut time compared as text", NextTodayOrEveryDay, {"+00/00/00  1"}, "", "+00/00/00  1"},
      {"prefix alone", FirstEveryDay, {"+", "="}, "", nullptr},
      {"every-day date without time is still every day",
       FirstEveryDay,
       {"+00/00/00"},
       "",
       "+00/00/00"},
      {"odd blanks, fields in place",
       NextToday,
       {"=12/22/26xx10:00yycmd"},
       "",
       "=12/22/26xx10:00yycmd"},
      {"a list line without prefix", NextToday, {"12/22/26  10:00  x"}, "", nullptr},
  });
}

}  // namespace
