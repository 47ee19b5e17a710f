/*
 * Runs timers, modal dialogs and the message loop on a scripted clock, so that the moment of each
 * tick can be compared exactly. The tests set the desktop's time, arm timers through SetTimer, and
 * let Advance, ExecDialog or RunMessageLoop carry the time forward while the callbacks note what
 * they saw. An armed timer keeps the due time worked out from the clock as it then stood, so
 * setting the clock before or after arming makes a difference. The rounding of due times and the
 * calendar check are tested without any window.
 */
#include <gtest/gtest.h>

#include "platform/os/local_time.h"
#include "platform/window_system/application.h"
#include "platform/window_system/event_loop.h"
#include "platform/window_system/services.h"
#include "platform/window_system/timer_queue.h"
#include "templates/control_ids.h"
#include "templates/dialog_templates.h"
#include "tests/support/app_fixture.h"

namespace {

TEST(TimerQueue, WholeSecondTimersFireOnTheClocksBoundaries) {
  // From 09:00:03.250 a period of 1000 is due at :04 and one of 10000 at :10. A moment already on
  // a boundary gives the next one, :20, or the timer would be due again at the instant it fired.
  // 250 is not a whole number of seconds and simply counts from now.
  LocalMillis t = FromCivil(2026, 12, 22, 9, 0, 3) + 250;
  EXPECT_EQ(TimerQueue::NextDue(t, 1000), FromCivil(2026, 12, 22, 9, 0, 4));
  EXPECT_EQ(TimerQueue::NextDue(t, 10000), FromCivil(2026, 12, 22, 9, 0, 10));
  EXPECT_EQ(TimerQueue::NextDue(FromCivil(2026, 12, 22, 9, 0, 10), 10000),
            FromCivil(2026, 12, 22, 9, 0, 20));
  EXPECT_EQ(TimerQueue::NextDue(t, 250), t + 250);
}

TEST(LocalTime, TheCalendarHasTheDaysItHas) {
  struct Case {
    const char* name;
    int y, m, d;
    bool has;
  } cases[] = {
      {"leap_day_of_a_leap_year", 2028, 2, 29, true},
      {"leap_day_of_a_common_year", 2027, 2, 29, false},
      {"leap_day_of_a_century", 2100, 2, 29, false},
      {"leap_day_of_the_fourth_century", 2000, 2, 29, true},
      {"thirty_first_of_april", 2026, 4, 31, false},
      {"thirty_first_of_december", 2026, 12, 31, true},
      {"month_thirteen", 2026, 13, 1, false},
      {"month_zero", 2026, 0, 1, false},
      {"day_zero", 2026, 1, 0, false},
  };
  // Century years are leap years only when 400 divides them, hence 2000 but not 2100.
  for (const Case& c : cases) EXPECT_EQ(IsCivilDate(c.y, c.m, c.d), c.has) << c.name;
}

class TimerTest : public PlatformTest {};

TEST_F(TimerTest, TimersFireInTimeOrderAsTheClockAdvances) {
  TWindow a(shell, DialogResource(IdPendingDialog)), b(shell, DialogResource(IdAdvisoryDialog));
  std::vector<std::string> fired;
  a.OnTimer([&](unsigned id) { fired.push_back("a" + std::to_string(id) + "@" + ClockText()); });
  b.OnTimer([&](unsigned id) { fired.push_back("b" + std::to_string(id) + "@" + ClockText()); });
  desk.SetNow(2026, 12, 22, 9, 0, 5);
  EXPECT_EQ(SetTimer(&a, 7, 10000), 7u);
  EXPECT_EQ(SetTimer(&b, 8, 1000), 8u);
  desk.Advance(6);
  // The ten-second timer set at 09:00:05 fires after five seconds, because it keeps to the clock's
  // boundaries. At 09:00:10 both are due, and a, which was set first, comes first.
  EXPECT_EQ(fired,
            (std::vector<std::string>{"b8@09:00:06", "b8@09:00:07", "b8@09:00:08", "b8@09:00:09",
                                      "a7@09:00:10", "b8@09:00:10", "b8@09:00:11"}));
  EXPECT_TRUE(KillTimer(&b, 8));
  // The timer is already gone, so the second call finds nothing to stop.
  EXPECT_FALSE(KillTimer(&b, 8));
  fired.clear();
  desk.Advance(10);
  EXPECT_EQ(fired, (std::vector<std::string>{"a7@09:00:20"}));
}

// The timer is due shortly after 09:00 when the clock drops to 08:00:00.400. Kept as it was, that
// due time would leave the timer silent for an hour; instead it fires at once and is then due on
// the boundaries of the new time.
TEST_F(TimerTest, AClockSetBackFiresAtOnceThenOnTheNewBoundaries) {
  struct Case {
    unsigned period;
    std::vector<std::string> fired;
  } cases[] = {
      {1000, {"08:00:00.400", "08:00:01.000", "08:00:02.000", "08:00:03.000"}},
      {10000, {"08:00:00.400", "08:00:10.000", "08:00:20.000"}},
  };
  for (const Case& c : cases) {
    TWindow a(shell, DialogResource(IdPendingDialog));
    std::vector<std::string> fired;
    a.OnTimer([&](unsigned) {
      char ms[8];
      std::snprintf(ms, sizeof ms, ".%03d", ToCivil(desk.Now()).millisecond);
      fired.push_back(ClockText() + ms);
    });
    desk.SetNow(2026, 12, 22, 9, 0, 0);
    SetTimer(&a, 1, c.period);
    desk.SetNow(FromCivil(2026, 12, 22, 8, 0, 0) + 400);  // an hour back
    // Three seconds end at 08:00:03.400 and twenty at 08:00:20.400, just past the last tick each
    // case expects.
    desk.Advance(c.period == 1000 ? 3 : 20);
    EXPECT_EQ(fired, c.fired) << c.period;
    KillTimer(&a, 1);
  }
}

TEST_F(TimerTest, RefusedTimerGivesZero) {
  TWindow a(shell, DialogResource(IdPendingDialog));
  // A refusal must leave nothing behind: SetTimer gives 0 instead of the id, and the queue stays
  // empty.
  desk.RefuseTimer = [](TWindow&, unsigned) { return true; };
  EXPECT_EQ(SetTimer(&a, 1, 1000), 0u);
  EXPECT_EQ(platform.timers.Count(), 0u);
}

TEST_F(TimerTest, WindowTimersGoWithTheWindow) {
  auto a = std::make_unique<TWindow>(shell, DialogResource(IdPendingDialog));
  SetTimer(a.get(), 1, 1000);
  // The window has to take its timers along, or the queue would later tick for a window that no
  // longer exists.
  a.reset();
  EXPECT_EQ(platform.timers.Count(), 0u);
}

// A small application whose main window opens a dialog that ends on its own timer.
class LoopApp : public TApplication {
 public:
  explicit LoopApp(Platform& p) : TApplication("Loop", SW_SHOWNORMAL, p) {}
  TWindow* InitMainWindow() override { return new TWindow(*this, DialogResource(IdMainDialog)); }
};

// Ends itself on its third tick, so a modal loop around it comes to an end without any scripted
// user.
class SelfClosing : public TDialog {
 public:
  explicit SelfClosing(TWindow* parent) : TDialog(parent, DialogResource(IdPendingDialog)) {
    OnTimer([this](unsigned) {
      if (++ticks == 3) EndDialog(IDCANCEL);
    });
  }
  void SetupWindow() override { SetTimer(this, 2, 1000); }
  int ticks = 0;
};

TEST_F(TimerTest, MainTimerTicksInsideModalLoopWhileMainIsDisabled) {
  LoopApp app(platform);
  ASSERT_TRUE(app.Start());
  TWindow* main = app.MainWindow();
  int mainTicks = 0;
  bool enabledInside = true;
  main->OnTimer([&](unsigned) {
    ++mainTicks;
    // Turns false at the first tick that finds the main window disabled, and stays false.
    enabledInside = enabledInside && main->Enabled();
  });
  SetTimer(main, 1, 1000);
  desk.SetNow(2026, 12, 22, 9, 0, 0);
  // SetTimer above counted from the clock before it was set to 09:00:00. Setting the same window
  // and id again counts from the new time, so the first tick falls on 09:00:01.
  platform.timers.Set(main, 1, 1000, desk.Now());
  app.ExecDialog(std::make_unique<SelfClosing>(main));
  // Ticks at :01, :02 and :03; the last is due at the same moment as the dialog's third tick and
  // still gets through.
  EXPECT_EQ(mainTicks, 3);
  EXPECT_FALSE(enabledInside);
  EXPECT_TRUE(main->Enabled());
  EXPECT_EQ(ClockText(), "09:00:03");
}

TEST_F(TimerTest, ModalLoopThatNothingEndsFailsNamingTheDialog) {
  LoopApp app(platform);
  ASSERT_TRUE(app.Start());
  desk.Patience = 60;
  try {
    app.ExecDialog(std::make_unique<TDialog>(app.MainWindow(), DialogResource(IdAdvisoryDialog)));
    FAIL() << "the loop ended";
  } catch (const ScriptError& e) {
    // The error has to carry the caption, so that a script which forgot to close a dialog can tell
    // which one it was.
    EXPECT_NE(std::string(e.what()).find("Post Event Advisory"), std::string::npos) << e.what();
  }
}

TEST_F(TimerTest, BoxWithoutScriptedAnswerFailsNamingIt) {
  EXPECT_THROW(MessageBox(nullptr, "text", "Caption", MB_OK), ScriptError);
  desk.Answer("Caption", IDNO, 2);
  EXPECT_EQ(MessageBox(nullptr, "text", "Caption", MB_YESNOCANCEL), IDNO);
  EXPECT_EQ(desk.Boxes.back().text, "text");
  EXPECT_EQ(desk.Boxes.back().answer, IDNO);
}

TEST_F(TimerTest, ScriptedActionAfterADialogOpens) {
  LoopApp app(platform);
  ASSERT_TRUE(app.Start());
  auto d = std::make_unique<TDialog>(app.MainWindow(), DialogResource(IdAdvisoryDialog));
  LocalMillis opened = desk.Now();
  // The clock stands still except for the loop's waits, so the three seconds before the press are
  // all the time that passes.
  desk.After(IdAdvisoryDialog, 3, [](TWindow& w) { w.UserPress(IdCancel); });
  EXPECT_EQ(app.ExecDialog(std::move(d)), IDCANCEL);
  EXPECT_EQ(desk.Now() - opened, 3000);
}

TEST_F(TimerTest, TheLoopRuleFiresWhatIsDueThenWaitsForTheEarliest) {
  TWindow a(shell, DialogResource(IdPendingDialog));
  std::vector<std::string> seen;
  desk.SetNow(2026, 12, 22, 9, 0, 5);
  desk.SetNow(desk.Now() + 400);
  SetTimer(&a, 1, 1000);
  int waits = 0, ticks = 0;
  a.OnTimer([&](unsigned) {
    seen.push_back("tick@" + ClockText());
    ++ticks;
  });
  // The clock starts at 09:00:05.400, so the first wait is 600 ms and, after the tick at :06, the
  // next is a full 1000.
  RunMessageLoop(
      desk, [&] { return ticks >= 2; },
      [&](std::optional<LocalMillis> until) {
        ASSERT_TRUE(until.has_value());
        seen.push_back("wait " + std::to_string(WaitMillis(until, desk.Now(), 60000)));
        ++waits;
        // Moving the clock is this callback's job: if it stood still, the timer would never fall
        // due and the loop would not end.
        desk.SetNow(*until);  // the wait ends when the time comes, with no input
      });
  // Done is asked again once the due timers fired: no third wait.
  EXPECT_EQ(seen,
            (std::vector<std::string>{"wait 600", "tick@09:00:06", "wait 1000", "tick@09:00:07"}));
  EXPECT_EQ(waits, 2);
  // With no moment to wait for the answer is -1, which poll takes as no limit. A moment already
  // past gives 0, never a negative number that would mean the same, and an hour is cut to the
  // given 60000.
  EXPECT_EQ(WaitMillis(std::nullopt, desk.Now(), 60000), -1);
  EXPECT_EQ(WaitMillis(desk.Now() - 5, desk.Now(), 60000), 0);
  EXPECT_EQ(WaitMillis(desk.Now() + 3600000, desk.Now(), 60000), 60000);
}

}  // namespace
