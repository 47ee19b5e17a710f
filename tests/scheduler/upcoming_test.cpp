// The upcoming list is what the virtual clock then calls.
#include "scheduler/upcoming.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/os/local_time.h"
#include "platform/window_system/viewer_window.h"
#include "templates/control_ids.h"
#include "tests/support/app_fixture.h"

namespace {

class UpcomingTest : public AppTest {
 protected:
  std::vector<std::string> Called() const {
    std::vector<std::string> r;
    for (const auto& s : desk.Starts) {
      CivilTime t = ToCivil(s.at);
      char hhmm[8];
      std::snprintf(hhmm, sizeof hhmm, "%02d:%02d", t.hour, t.minute);
      r.push_back(DateTextAt(s.at) + " " + hhmm + " " + s.command);
    }
    return r;
  }
};

TEST_F(UpcomingTest, AWeekOfMixedEntriesIsWhatTheClockCalls) {
  struct Case {
    const char* name;
    std::string options;
    std::vector<std::string> list;
    const char* first;  // armed by Start
    // Counted over Monday to Sunday. Recycle List has work 5, rest 2, noon 7, gift 1, dentist 1
    // and rent 1, which makes 17; the loose and 25:00 lines add nothing. Call From List has 4, as
    // the two entries for 10:00 on the 23rd give one call between them.
    size_t calls;       // the calls of the week
    // Typed instead of picked: the date and time armed by hand with the command first.
    const char* handDate = nullptr;
    // With a hand-armed event Monday's list entries are not called. Armed for Tuesday 07:20, ahead
    // of work at 07:30, the week has 1 hand, 4 work, 2 rest and 6 noon, 13 in all; armed for 08:00
    // it is displaced and 12 are left.
    const char* handTime = nullptr;
  } cases[] = {
      {"Recycle List",
       "RecycleList=1\n",
       {"*Mo-Fr     07:30  work", "*Sa,Su     09:00  rest", "+00/00/00  12:00  noon",
        "*12/25/**  08:00  gift", "=12/23/26  10:00  dentist", "=12/23/26 11:00 loose",
        "+00/00/00  25:00  no time", "***/24/**  18:00  rent"},
       "work",
       17},
      {"Call From List",
       "RunList=1\n",
       {"=12/21/26  07:30  a", "=12/21/26  12:00  b", "=12/23/26  10:00  c",
        "=12/23/26  10:00  same minute", "=12/23/26  1x:00  bad", "=12/26/26  09:00  d",
        "+00/00/00  12:00  never by the list", "*Mo-Fr     07:30  neither"},
       "a",
       4},
      // Armed by hand for Tuesday: at that change of day it goes first when due
      // before the list's choice, the refused entry before it passed over.
      {"Recycle List, armed for a later day, before the choice",
       "RecycleList=1\n",
       {"*Mo-Fr     07:30  work", "*Sa,Su     09:00  rest", "*Tu        07:1x  bad",
        "+00/00/00  12:00  noon"},
       "hand",
       13,
       "12/22/26",
       "07:20"},
      {"Recycle List, armed for a later day, after the choice",
       "RecycleList=1\n",
       {"*Mo-Fr     07:30  work", "*Sa,Su     09:00  rest", "+00/00/00  12:00  noon"},
       "hand",
       12,
       "12/22/26",
       "08:00"},
      {"Recycle List, armed two days on, replaced at the first change",
       "RecycleList=1\n",
       {"*Mo-Fr     07:30  work", "+00/00/00  12:00  noon"},
       "hand",
       10,
       "12/23/26",
       "07:00"},
  };
  for (const Case& c : cases) {
    WriteFile(Ini(),
              Options("WarnPreEvent=0\nWarnPostEvent=0\nClockFast=0\n" + c.options) + List(c.list));
    desk.Starts.clear();
    desk.AlwaysAnswer("Invalid Command Line", IDOK);
    desk.AlwaysAnswer("Invalid Time", IDOK);
    desk.AlwaysAnswer("Event List Exhausted", IDOK);
    // Monday 21 December 2026, before the first entry: Start on the first one.
    desk.SetNow(2026, 12, 21, 6, 0, 0);
    TEventDialog& w = StartApp();
    if (c.handDate) {
      w.UserType(IdCommandBox, c.first);
      w.UserType(IdDateEdit, c.handDate);
      w.UserType(IdTimeEdit, c.handTime);
    } else {
      // The two blanks before the command are part of the search, so "a" is not found inside
      // "bad".
      for (int i = 0; i < w.CommandBox->GetCount(); ++i)
        if (w.CommandBox->Item(i)->find(std::string("  ") + c.first) != std::string::npos)
          w.UserPick(IdCommandBox, i);
    }
    w.UserPress(IdStart);
    ASSERT_STREQ(app->EventCommand, c.first) << c.name;
    std::vector<std::string> upcoming;
    // Asked for before the clock moves, so it is a forecast and not a record.
    for (const UpcomingCall& u : w.UpcomingCalls(20))
      upcoming.push_back(u.date + " " + u.time + " " + u.command);
    desk.AdvanceTo(FromCivil(2026, 12, 27, 23, 59));
    std::vector<std::string> called = Called();
    ASSERT_EQ(called.size(), c.calls) << c.name << ::testing::PrintToString(called);
    ASSERT_GE(upcoming.size(), called.size()) << c.name;
    // The forecast may reach beyond Sunday, up to 20 calls, so only its first part is compared: 17
    // of them in the first case.
    upcoming.resize(called.size());
    EXPECT_EQ(upcoming, called) << c.name;
    EndApp();
  }
}

TEST_F(UpcomingTest, NothingArmedNothingListed) {
  WriteFile(Ini(), Options("RunList=1\n") + List({"=12/23/26  10:00  c"}));
  TEventDialog& w = StartApp();
  EXPECT_TRUE(w.UpcomingCalls(20).empty()) << "Call From List moves on only after a call";
  desk.Keys("F5");
  TViewerWindow* v = TViewerWindow::FindLines(*app, "Upcoming");
  ASSERT_NE(v, nullptr);
  ASSERT_EQ(v->View().LineCount(), 1u);
  EXPECT_EQ(v->View().Line(0), "Nothing is armed, and the list arms nothing after it.");
}

// F5 opens the Upcoming viewer: the lines "--upcoming" prints, in one viewer
// however often it is asked for, following the armed event while open.
// A hand-edited command may hold control characters: printed by --upcoming
// they would drive the terminal, so every line shows them instead.
TEST(UpcomingLinesTest, ControlCharactersAreShownNotSent) {
  struct Case {
    std::string command, shown;
  } cases[] = {
      {"echo \x1b]0;title\x07\x1b[2J", "echo ^[]0;title^G^[[2J"},
      {std::string("a\0b\x1f\x7f", 5), "a^@b^_^?"},
      {"csi \xc2\x9b"
       "31m",
       "csi \\u009B31m"},
      {"tab\tkept, caf\xc3\xa9 \xe2\x82\xac kept", "tab\tkept, caf\xc3\xa9 \xe2\x82\xac kept"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(UpcomingLines({{"01/04/27", "07:30", c.command}}),
              std::vector<std::string>{"01/04/27  07:30  " + c.shown})
        << c.shown;
}

TEST_F(UpcomingTest, F5OpensTheUpcomingViewerThatFollowsTheArmedEvent) {
  const std::vector<std::string> list = {"*Mo-Fr     07:30  work", "+00/00/00  12:00  noon"};
  WriteFile(Ini(), Options("RecycleList=1\n") + List(list));
  // Tuesday 22 December 2026, 09:00.
  TEventDialog& w = StartApp();
  w.UserPick(IdCommandBox, 1);  // noon: the recurring entry sorts first
  w.UserPress(IdStart);
  desk.Keys("F5");
  TViewerWindow* v = TViewerWindow::FindLines(*app, "Upcoming");
  ASSERT_NE(v, nullptr);
  EXPECT_TRUE(desk.BoxesCaptioned("Upcoming").empty());
  auto shown = [&] {
    std::vector<std::string> r;
    for (size_t i = 0; i < v->View().LineCount(); ++i) r.emplace_back(v->View().Line(i));
    return r;
  };
  UpcomingFrom from;
  from.command = "noon";
  from.date = from.today = "12/22/26";
  from.time = "12:00";
  from.now = "09:00";
  from.recycle = true;
  from.year = 2026;
  std::vector<std::string> expected = UpcomingLines(Upcoming(list, from, 20));
  ASSERT_EQ(expected.size(), 20u);
  EXPECT_EQ(expected[0], "12/22/26  12:00  noon");
  EXPECT_EQ(expected[1], "12/23/26  07:30  work");
  EXPECT_EQ(shown(), expected);

  desk.KeysTo(w, "F5");
  EXPECT_EQ(TViewerWindow::FindLines(*app, "Upcoming"), v) << "raised, not a second one";
  EXPECT_EQ(desk.Viewed, std::vector<std::string>{"Upcoming"});

  // Noon is called while the viewer is open: it shows what the list armed next.
  desk.Advance(3 * 3600 + 60);
  ASSERT_FALSE(desk.Starts.empty());
  EXPECT_EQ(shown().front(), "12/23/26  07:30  work");
  EXPECT_EQ(shown(), UpcomingLines(w.UpcomingCalls(20)));

  desk.KeysTo(*v, "Escape");
  EXPECT_EQ(TViewerWindow::FindLines(*app, "Upcoming"), nullptr);
}

}  // namespace
