/*
 * Checks which list entry is chosen as the next call, on hand-written tables and then on random
 * lists. The table tests run through Check, which fills the dialog's command box, sets LastCalled,
 * asks SelectNextEvent for an index and compares the text found there. Text is compared because
 * the box keeps its lines sorted, so a position in a case's own list says nothing. ListIndexTest
 * only shows that ListIndex::Select and SelectEntry agree; the tables say which choice is right.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "scheduler/event_clock.h"
#include "tests/support/app_fixture.h"

namespace {

// The lines may stand in any order, since the box sorts them; an empty lastCalled means no call
// yet. The pointers are borrowed, so a c_str() put here must come from a string that outlives the
// Check call.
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
      app->Schedule().SetLastCalled(c.lastCalled);
      std::vector<std::string> before = w.CommandBox->Items();
      int i = w.SelectNextEvent(c.mode);
      if (!c.expected) {
        EXPECT_EQ(i, -1) << c.name;
      } else {
        // Leaves the whole table at an unexpected -1, because the next line dereferences the item
        // at i.
        ASSERT_GE(i, 0) << c.name;
        EXPECT_EQ(*w.CommandBox->Item(i), c.expected) << c.name;
      }
      EXPECT_EQ(w.CommandBox->Items(), before) << c.name << ": the list is not changed";
      EXPECT_EQ(app->Schedule().LastCalled(), c.lastCalled) << c.name;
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
  // A dated entry counts when its time is not before now and is later than LastCalled: at 09:00
  // the choice among 08:59, 09:00 and 09:30 is 09:00, and with LastCalled at 09:00 it is 09:30. In
  // NextTodayOrEveryDay the earlier time wins, so a dated 09:29 beats the every-day 09:30, but
  // equal times go to the every-day entry. LaterDayOrEveryDay takes an every-day 08:00 even with
  // LastCalled at 23:59.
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
  // The year stands last in the text, so jan sorts before dec23 although it comes 13 days later.
  // dec23b sorts before dec23 by its 07:00, which decides the tie of equal dates whatever order
  // they were added in.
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

// As text 06/01/26 is greater than today's 01/05/27, so a plain string comparison would take it
// for a later day; the year has to count first.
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
  // The date is read at offsets 1 to 8 and the time from 11, whatever fills the gap between them.
  // A cut time is compared as text with 09:00: "0" is less and has passed, "1" is greater and
  // still to come. Without a prefix the fields slide by one, and the line is not chosen.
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

namespace {

// The index a walk asks is the list's own choice: the same answer for every
// mode, moment and refusal, on sorted lists of well-formed and hand-edited lines.
TEST(ListIndexTest, ChoosesWhatTheListChooses) {
  std::mt19937 random(20261222);
  // Gives 0 to n - 1. It divides by n, so n must not be 0; the picks from the list below check for
  // an empty list first.
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  auto two = [](int v) {
    char t[3];
    std::snprintf(t, sizeof t, "%02d", v);
    return std::string(t);
  };
  const char* dates[] = {"00/00/00", "12/22/26", "12/23/26", "01/05/27", "06/01/26",
                         "12/31/26", "13/45/26", "00/15/26", "12x22/26"};
  const char* todays[] = {"12/22/26", "12/23/26", "12/31/26", "01/05/27"};
  const SelectMode modes[] = {NextToday, NextTodayOrEveryDay, NextLaterDate, LaterDayOrEveryDay,
                              FirstEveryDay};
  for (int round = 0; round < 400; ++round) {
    std::vector<std::string> list;
    int n = pick(40);
    for (int i = 0; i < n; ++i) {
      std::string date = dates[pick(9)];
      // Hours run from 00 to 24 and minutes end in 0 or 1, up to 61, so some times are no time and
      // equal times are likely.
      std::string time = two(pick(25)) + ":" + two(pick(7) * 10 + pick(2));
      std::string e =
          (date == "00/00/00" ? "+" : "=") + date + "  " + time + "  c" + std::to_string(pick(5));
      if (pick(3) == 0) {
        const char* forms[] = {"Mo-Fr   ", "Sa,Su   ", "Tu      ", "**/22/**",
                               "12/23/**", "**/31/**", "MO-FR   ", "Fr-Mo   "};
        // Each form fills eight characters as a date does, which keeps the time at offset 11.
        e = std::string("*") + forms[pick(8)] + "  " + time + "  r" + std::to_string(pick(5));
      }
      // About three lines in eight are damaged: cut short, perhaps to nothing, a blank
      // overwritten, or the prefix changed so that it no longer fits the date. Only one damage is
      // done to a line, so offset 10 still lies inside its 20 characters.
      switch (pick(8)) {
        case 0:
          e = e.substr(0, static_cast<size_t>(pick(static_cast<int>(e.size()))));
          break;
        case 1:
          e[10] = 'x';
          break;
        case 2:
          e[0] = e[0] == '+' ? '=' : e[0] == '=' ? '*' : '+';
          break;
        default:
          break;
      }
      list.push_back(e);
    }
    std::stable_sort(list.begin(), list.end(), ListTextLess);
    // One index answers all 100 questions of a round, 20 moments in five modes, so an answer that
    // depended on an earlier question would show.
    ListIndex index(list, 2026);
    for (int q = 0; q < 20; ++q) {
      std::string now = two(pick(24)) + ":" + two(pick(60));
      // After a call the list is asked from the called minute: LastCalled often equals now.
      int lastKind = pick(3);
      std::string last = lastKind == 0   ? ""
                         : lastKind == 1 ? now
                                         : two(pick(24)) + ":" + two(pick(60));
      SelectPoint at{todays[pick(4)], now, last, 2026};
      PassedOver passed;
      for (int k = pick(3); k > 0 && !list.empty(); --k) passed.push_back(list[pick(n)]);
      for (SelectMode mode : modes)
        ASSERT_EQ(index.Select(mode, at, passed), SelectEntry(list, mode, at, passed))
            << "mode " << mode << " today " << at.today << " now " << now << " last " << last;
    }
  }
}

}  // namespace
