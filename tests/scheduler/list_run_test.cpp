/*
 * Runs the application over a list of entries and checks which one it arms after each call, at a
 * change of day and when none is left, and what Add and Remove do to the list. The entries and the
 * RunList and RecycleList options go into the settings file before StartApp; a first event is then
 * armed by hand or picked from the list, and the clock is run over hours or days. Started gives
 * the calls with their times, so a wrong choice, a wrong order and an extra call all show in one
 * comparison.
 */
#include <gtest/gtest.h>

#include "platform/os/local_time.h"
#include "scheduler/event_clock.h"
#include "templates/control_ids.h"
#include "tests/support/app_fixture.h"

namespace {

class ListRunTest : public AppTest {
 protected:
  // The timer's state when each box opened.
  void WatchTimerAtBoxes() {
    // The timer has to be looked at while the box is opening, as its state may differ once the box
    // has been answered. The main window is tested first because the lookup needs one.
    desk.BoxOpened = [this](const ScriptedDesktop::Box& b) {
      timerAtBox[b.caption] =
          app->MainWindow() && platform.timers.Has(app->MainWindow(), kEventTimerId);
    };
  }
  // Keyed by caption. Reading a caption that never came up also gives false, so the tests count
  // the boxes before they trust the answer.
  std::map<std::string, bool> timerAtBox;
};

// The list box sorts entries as text, which puts 01/02/27 before 12/22/26, yet they must be called
// in order of time. The every-day entry at 09:07 falls between a and b and is passed over, because
// recycling is off.
TEST_F(ListRunTest, CallFromListRunsDatedEntriesToTheEnd) {
  WriteFile(Ini(), Options("RunList=1\nWarnPreEvent=0\nWarnPostEvent=0\nClockFast=0\nActLog=1\n") +
                       List({"=12/22/26  09:05  a", "=12/22/26  09:10  b", "=12/23/26  08:00  c",
                             "=01/02/27  07:00  d", "+00/00/00  09:07  every"}));
  desk.Answer("Event List Exhausted", IDOK);
  WatchTimerAtBoxes();
  TEventDialog& w = StartApp();
  w.UserPick(IdCommandBox, 1);  // "=01/02/27 ..." sorts first among the dated; pick "a"
  ASSERT_EQ(w.CommandBox->GetText(), "=01/02/27  07:00  d");
  w.UserPick(IdCommandBox, 2);
  ASSERT_EQ(w.CommandBox->GetText(), "=12/22/26  09:05  a");
  w.UserPress(IdStart);
  desk.AdvanceTo(FromCivil(2027, 1, 3, 0, 0));
  EXPECT_EQ(Started(), (std::vector<std::string>{"12/22 09:05:00 a", "12/22 09:10:00 b",
                                                 "12/23 08:00:00 c", "01/02 07:00:00 d"}));
  auto boxes = desk.BoxesCaptioned("Event List Exhausted");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "All events in the list have been called.  Tolvarek is idle.");
  EXPECT_EQ(boxes[0].style, MB_OK | MB_ICONINFORMATION);
  EXPECT_FALSE(timerAtBox["Event List Exhausted"]) << "the timer stops before the box shows";
  EXPECT_EQ(w.Clock().Timer(), 0);
  std::string log = LogMessages();
  EXPECT_NE(log.find("Next Event Loaded; | Time Elapsed"), std::string::npos);
  // 38 is the length of the expected text, so the two must be changed together.
  EXPECT_EQ(log.substr(log.size() - 38), "Event List Exausted, Tolvarek is idle.");
  // A new Start restarts the timer.
  Arm("again", "01:00", "01/03/27");
  // Start has to set the timer again, since running out of entries stopped it.
  EXPECT_EQ(w.Clock().Timer(), kEventTimerId);
}

// Once the noon entry is called, nothing is left for the 22nd and the clock waits for midnight,
// even though a dated entry for the 25th is still in the list. On that day the dated entry takes
// its place by time, between 08:00 and 12:00.
TEST_F(ListRunTest, RecycleListCallsEachEveryDayEntryOnceADay) {
  WriteFile(Ini(), Options("RecycleList=1\nWarnPreEvent=0\nWarnPostEvent=0\n") +
                       List({"+00/00/00  12:00  noon", "+00/00/00  08:00  morning",
                             "=12/25/26  10:00  christmas"}));
  desk.SetNow(2026, 12, 22, 7, 0, 0);
  TEventDialog& w = StartApp();
  w.UserPick(IdCommandBox, 0);
  w.UserPress(IdStart);
  desk.AdvanceTo(FromCivil(2026, 12, 22, 13, 0));
  EXPECT_EQ(w.CommandBox->GetText(), "WAITING FOR DAY CHANGE");
  desk.AdvanceTo(FromCivil(2026, 12, 25, 13, 0));
  EXPECT_EQ(Started(),
            (std::vector<std::string>{
                "12/22 08:00:00 morning", "12/22 12:00:00 noon", "12/23 08:00:00 morning",
                "12/23 12:00:00 noon", "12/24 08:00:00 morning", "12/24 12:00:00 noon",
                "12/25 08:00:00 morning", "12/25 10:00:00 christmas", "12/25 12:00:00 noon"}));
  // The timer must keep running while waiting, or the change of day would never be seen.
  EXPECT_EQ(w.Clock().Timer(), kEventTimerId);
}

// An event armed by hand for 09:00 tomorrow meets midnight with recycling on. An entry for the new
// day takes its place, an entry for a later day leaves it armed, and a list with only past entries
// disarms it and stops the timer.
TEST_F(ListRunTest, MidnightReplacesAHandArmedEventWithTheListsChoice) {
  struct Case {
    const char* name;
    std::vector<std::string> list;
    std::vector<std::string> started;
    bool idle;
  } cases[] = {
      {"an every-day entry replaces it",
       {"+00/00/00  08:00  daily"},
       {"12/23 08:00:00 daily"},
       false},
      {"only later days: it stays armed",
       {"=12/30/26  08:00  later"},
       {"12/23 09:00:00 manual"},
       false},
      {"nothing at all: the timer stops", {"=12/01/26  08:00  past"}, {}, true},
  };
  for (const Case& c : cases) {
    WriteFile(Ini(), Options("RecycleList=1\nWarnPreEvent=0\nWarnPostEvent=0\nClockFast=0\n") +
                         List(c.list));
    desk.SetNow(2026, 12, 22, 22, 0, 0);
    // The desktop outlives the application, so starts and boxes of the former case would be
    // counted again.
    desk.Starts.clear();
    desk.Boxes.clear();
    desk.Answer("Event List Exhausted", IDOK);
    WatchTimerAtBoxes();
    TEventDialog& w = StartApp();
    Arm("manual", "09:00", "12/23/26");
    // Ten o'clock lies past both 08:00 and 09:00, so a replaced event that was called after all
    // would show up.
    desk.AdvanceTo(FromCivil(2026, 12, 23, 10, 0));
    EXPECT_EQ(Started(), c.started) << c.name;
    auto boxes = desk.BoxesCaptioned("Event List Exhausted");
    EXPECT_EQ(boxes.size(), c.idle ? 1u : 0u) << c.name;
    if (c.idle) {
      EXPECT_EQ(boxes[0].text, "No Recylable items in list Tolvarek is idle.");
      EXPECT_FALSE(timerAtBox["Event List Exhausted"]);
      EXPECT_EQ(w.Clock().Timer(), 0);
    }
    EndApp();
  }
}

// RunList alone takes dated entries only. The run passes 09:30 on two days, and the every-day
// entry may start on neither.
TEST_F(ListRunTest, WithoutRecyclingEveryDayEntriesAreNotArmedByTheList) {
  WriteFile(Ini(), Options("RunList=1\nWarnPreEvent=0\nWarnPostEvent=0\nClockFast=0\n") +
                       List({"+00/00/00  09:30  daily"}));
  desk.Answer("Event List Exhausted", IDOK);
  StartApp();
  Arm("once", "09:10", "");
  desk.AdvanceTo(FromCivil(2026, 12, 23, 10, 0));
  EXPECT_EQ(Started(), (std::vector<std::string>{"12/22 09:10:00 once"}));
}

// With RecycleList=2 the clock neither runs on through the list nor recycles it, even with
// RunList=1: the entry at 09:30 today is left uncalled.
TEST_F(ListRunTest, RecycleValueTwoTakesNeitherStep) {
  WriteFile(Ini(), Options("RunList=1\nRecycleList=2\nWarnPreEvent=0\nWarnPostEvent=0\n") +
                       List({"=12/22/26  09:30  next"}));
  StartApp();
  Arm("once", "09:10", "");
  desk.AdvanceTo(FromCivil(2026, 12, 22, 10, 0));
  EXPECT_EQ(Started(), (std::vector<std::string>{"12/22 09:10:00 once"}));
}

// With MaxList=2 the third Add is refused, and the box names the limit, the setting and the file
// in which to raise it.
TEST_F(ListRunTest, AddStopsAtTheLimitTheSettingsFileKeeps) {
  WriteFile(Ini(), Options("MaxList=2\n"));
  desk.Answer("List Full", IDOK);
  TEventDialog& w = StartApp();
  for (const char* cmd : {"one", "two", "three"}) {
    w.UserType(IdCommandBox, cmd);
    w.UserPress(IdAdd);
  }
  EXPECT_EQ(w.CommandBox->GetCount(), 2);
  auto boxes = desk.BoxesCaptioned("List Full");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].owner, &w);
  EXPECT_NE(boxes[0].text.find("2 entries"), std::string::npos) << boxes[0].text;
  EXPECT_NE(boxes[0].text.find("MaxList"), std::string::npos);
  EXPECT_NE(boxes[0].text.find("Tolvarek.INI"), std::string::npos);
  EXPECT_EQ(w.CommandBox->GetText(), "three") << "the typed command stays for another try";
}

// At 65535 the limit cannot go higher, so the box must advise removing an entry and not mention
// raising it.
TEST_F(ListRunTest, AtTheHighestMaxListTheBoxDoesNotSayRaiseIt) {
  std::vector<std::string> full;
  // The number in each command keeps all the lines different.
  for (int i = 0; i < 65535; ++i) full.push_back("=12/22/26  09:30  run" + std::to_string(i));
  WriteFile(Ini(), Options("MaxList=65535\n") + List(full));
  desk.Answer("List Full", IDOK);
  TEventDialog& w = StartApp();
  ASSERT_EQ(w.CommandBox->GetCount(), 65535);
  w.UserType(IdCommandBox, "one more");
  w.UserPress(IdAdd);
  EXPECT_EQ(w.CommandBox->GetCount(), 65535);
  auto boxes = desk.BoxesCaptioned("List Full");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].text.find("65535 entries"), std::string::npos) << boxes[0].text;
  EXPECT_NE(boxes[0].text.find("Remove an entry"), std::string::npos) << boxes[0].text;
  EXPECT_EQ(boxes[0].text.find("raise"), std::string::npos) << boxes[0].text;
}

// The armed event does not depend on its line in the list: "a" is armed, its line removed, and it
// is still called at 09:30.
TEST_F(ListRunTest, RemoveDeletesTheSelectedEntryOnly) {
  WriteFile(Ini(), Options("WarnPreEvent=0\nWarnPostEvent=0\n") +
                       List({"=12/22/26  09:30  a", "=12/22/26  09:40  b"}));
  TEventDialog& w = StartApp();
  // With no selection Remove must leave both entries alone.
  w.UserPress(IdRemove);  // nothing selected
  EXPECT_EQ(w.CommandBox->GetCount(), 2);
  w.UserPick(IdCommandBox, 0);
  w.UserPress(IdStart);  // armed
  w.UserPick(IdCommandBox, 0);
  w.UserPress(IdRemove);
  EXPECT_EQ(w.CommandBox->Items(), (std::vector<std::string>{"=12/22/26  09:40  b"}));
  EXPECT_EQ(desk.Boxes.size(), 1u) << "no question asked";
  desk.AdvanceTo(FromCivil(2026, 12, 22, 9, 31));
  EXPECT_EQ(Started(), (std::vector<std::string>{"12/22 09:30:00 a"})) << "still armed";
}

}  // namespace
