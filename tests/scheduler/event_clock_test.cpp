/*
 * Runs the whole application on a scripted desktop whose clock the tests move, and checks when an
 * armed event is called, how its countdown and advisory behave and what the log then holds. A test
 * writes the options before StartApp, since that is where they take effect, arms an event with Arm
 * and runs the clock past its minute with AdvanceTo. Key presses inside dialogs and answers to
 * boxes are scripted beforehand, because AdvanceTo plays through them without returning to the
 * test. Tests that loop end the application on each pass and clear the desktop records they count.
 */
#include "scheduler/event_clock.h"

#include <gtest/gtest.h>

#include "call/call_report.h"
#include "call/event_call.h"
#include "platform/os/local_time.h"
#include "templates/control_ids.h"
#include "tests/support/app_fixture.h"

namespace {

class EventClockTest : public AppTest {
 protected:
  // A moment in December 2026, on the 22nd unless a day is given. The result is in milliseconds,
  // so a test can add 500 to land between two ticks.
  LocalMillis At(int hour, int minute, int second = 0, int day = 22) const {
    return FromCivil(2026, 12, day, hour, minute, second);
  }
};

// The time is typed as "9:01" and reported as "09:01", so the reading of the field is covered
// along with the call. The fast and the slow clock must both call at 09:01:00 exactly.
TEST_F(EventClockTest, CalledOnceAtTheFirstTickOfItsMinuteOnEitherClock) {
  for (const char* fast : {"1", "0"}) {
    WriteFile(Ini(),
              Options(std::string("ClockFast=") + fast + "\nWarnPreEvent=0\nWarnPostEvent=0\n"));
    desk.SetNow(2026, 12, 22, 9, 0, 3);
    desk.Starts.clear();
    StartApp();
    Arm("calc --x", "9:01", "");
    // Going on to 09:04 leaves three minutes in which a second call would show up in the count.
    desk.AdvanceTo(At(9, 4));
    ASSERT_EQ(desk.Starts.size(), 1u) << fast;
    EXPECT_EQ(desk.Starts[0].command, "calc --x");
    EXPECT_EQ(desk.Starts[0].at, At(9, 1)) << "within the minute's first tick";
    EXPECT_EQ(desk.Starts[0].show, SW_SHOWNORMAL);
    // A called event is disarmed, which shows as an empty time.
    EXPECT_STREQ(app->EventTime, "");
    EXPECT_EQ(app->Schedule().LastCalled(), "09:01");
    EndApp();
  }
}

// At 09:01 on the 22nd the minute matches but the date does not, so nothing may start. The same
// minute a day later must call.
TEST_F(EventClockTest, NotCalledOnAnotherDay) {
  WriteFile(Ini(), Options("WarnPreEvent=0\nWarnPostEvent=0\n"));
  StartApp();
  Arm("tomorrow", "09:01", "12/23/26");
  desk.AdvanceTo(At(9, 2));
  EXPECT_TRUE(desk.Starts.empty());
  desk.AdvanceTo(At(9, 2, 0, 23));
  ASSERT_EQ(desk.Starts.size(), 1u);
  EXPECT_EQ(desk.Starts[0].at, At(9, 1, 0, 23));
}

// The rule of one call per minute belongs to the armed event, not to the minute. The first call
// comes at 09:01:00, the event is armed again at 09:01:20, and the very next tick, at 09:01:21,
// calls it once more.
TEST_F(EventClockTest, StartAgainInTheCalledMinuteCallsAgain) {
  WriteFile(Ini(), Options("WarnPreEvent=0\nWarnPostEvent=0\nIconize=1\n"));
  StartApp();
  Arm("calc", "09:01", "");
  desk.AdvanceTo(At(9, 1, 20));
  Arm("calc", "09:01", "");
  desk.AdvanceTo(At(9, 3));
  ASSERT_EQ(desk.Starts.size(), 2u);
  EXPECT_EQ(desk.Starts[1].at, At(9, 1, 21));
  // Iconize=1 reaches the program as its show state; without it the first test sees SW_SHOWNORMAL.
  EXPECT_EQ(desk.Starts[1].show, SW_SHOWMINIMIZED);
}

// The countdown opens at 09:01:00 showing 10 and counts down one a second. Its 0 stands for a full
// second too, so the call comes on the eleventh tick, at 09:01:11, and not at 09:01:10.
TEST_F(EventClockTest, CountdownElevenTicksThenTheCall) {
  for (int sound : {1, 0, 2}) {
    WriteFile(Ini(), Options("WarnPostEvent=0\nUseSound=" + std::to_string(sound) + "\n"));
    desk.SetNow(2026, 12, 22, 9, 0, 0);
    desk.Starts.clear();
    desk.Beeps.clear();
    std::vector<std::string> shown;
    // Each reading is taken half a second after a tick, at 0.5, 1.5 and so on to 10.5 seconds, so
    // it cannot race the change of the number. They are scripted before the start because the
    // dialog opens and closes inside AdvanceTo.
    for (int s = 0; s <= 10; ++s)
      desk.After(IdPendingDialog, s + 0.5, [&shown](TWindow& w) {
        shown.push_back(w.Control<TStatic>(IdPendingSeconds)->GetText());
      });
    TEventDialog& w = StartApp();
    Arm("calc", "09:01", "");
    desk.AdvanceTo(At(9, 2));
    ASSERT_EQ(desk.Starts.size(), 1u);
    EXPECT_EQ(desk.Starts[0].at, At(9, 1, 11));
    // UseSound=1 gives ten beeps over the eleven ticks. The value 2 is silent here, though it does
    // beep when there is no countdown.
    EXPECT_EQ(desk.Beeps.size(), sound == 1 ? 10u : 0u) << sound;
    EXPECT_EQ(shown,
              (std::vector<std::string>{"10", "9", "8", "7", "6", "5", "4", "3", "2", "1", "0"}));
    EXPECT_EQ(w.Call().Canceled, 0);
    EndApp();
  }
}

// WarnPreEvent=2 leaves out the countdown and gives one beep in its place. Here UseSound 1 and 2
// count alike, and only 0 silences it.
TEST_F(EventClockTest, BeepBeforeACallWithoutCountdownForAnySound) {
  for (int sound : {0, 1, 2}) {
    WriteFile(Ini(),
              Options("WarnPreEvent=2\nWarnPostEvent=0\nUseSound=" + std::to_string(sound) + "\n"));
    desk.SetNow(2026, 12, 22, 9, 0, 0);
    desk.Beeps.clear();
    StartApp();
    Arm("calc", "09:01", "");
    desk.AdvanceTo(At(9, 2));
    EXPECT_EQ(desk.Beeps.size(), sound == 0 ? 0u : 1u) << sound;
    EXPECT_TRUE(desk.FindOpen(IdPendingDialog) == nullptr);
    EndApp();
  }
}

// Each way out is taken 10.5 seconds into the countdown, half a second before the call would go
// ahead, so the last possible moment to cancel is covered. All four must leave the same box, log
// record and disarmed event.
TEST_F(EventClockTest, CancelEscapeAndCloseBoxAllCancelTheCall) {
  using Act = std::function<void(TWindow&)>;
  const std::pair<const char*, Act> ways[] = {
      {"Cancel while 0 shows", [](TWindow& w) { w.UserPress(IdPendingCancel); }},
      {"Enter on the default Cancel", [](TWindow& w) { w.UserEnter(); }},
      {"Escape", [](TWindow& w) { w.UserEscape(); }},
      {"close box", [](TWindow& w) { w.UserCloseBox(); }},
  };
  for (const auto& [name, act] : ways) {
    // UseSound=0 keeps the countdown itself silent, so the single beep counted below belongs to
    // the cancellation.
    WriteFile(Ini(), Options("ActLog=1\nUseSound=0\n"));
    // The log outlives a pass; without this the last record could be one left by the way tried
    // before.
    std::filesystem::remove(Log());
    desk.SetNow(2026, 12, 22, 9, 0, 0);
    desk.Beeps.clear();
    desk.Starts.clear();
    desk.After(IdPendingDialog, 10.5, act);
    desk.Answer("Event Call", IDOK);
    TEventDialog& w = StartApp();
    Arm("calc", "09:01", "");
    desk.AdvanceTo(At(9, 3));
    EXPECT_TRUE(desk.Starts.empty()) << name;
    EXPECT_EQ(desk.Beeps.size(), 1u) << name;
    auto boxes = desk.BoxesCaptioned("Event Call");
    ASSERT_EQ(boxes.size(), 1u) << name;
    EXPECT_EQ(boxes[0].text, "Event Call Canceled by User.");
    EXPECT_EQ(boxes[0].style, MB_ICONINFORMATION);
    EXPECT_EQ(w.Call().Canceled, 1);
    // Canceling clears time and date, so the event cannot be called again by later ticks of the
    // same minute.
    EXPECT_STREQ(app->EventTime, "");
    EXPECT_STREQ(app->EventDate, "");
    auto records = LogRecords();
    ASSERT_GE(records.size(), 1u);
    EXPECT_EQ(records.back(), (std::vector<std::string>{"Event Call Canceled by User.", "calc"}));
    desk.Boxes.clear();
    EndApp();
  }
}

// A cancellation must not carry over to the next event. The first countdown is canceled at
// 09:01:02, so the one start expected can only be the second event's, and a cancel flag left
// standing would leave no start at all.
TEST_F(EventClockTest, AfterACancelTheNextCountdownStartsClean) {
  WriteFile(Ini(), Options("WarnPostEvent=0\n"));
  desk.PressAfter(IdPendingDialog, 2, IdPendingCancel);
  desk.Answer("Event Call", IDOK);
  StartApp();
  Arm("calc", "09:01", "");
  desk.AdvanceTo(At(9, 2));
  // No timer for the next countdown: it closes at once and the call goes ahead.
  desk.RefuseTimer = [](TWindow& w, unsigned) { return w.Template().id == IdPendingDialog; };
  Arm("calc", "09:03", "");
  desk.AdvanceTo(At(9, 4));
  ASSERT_EQ(desk.Starts.size(), 1u);
  // Exactly 09:03:00, not eleven seconds later, as the countdown without a timer never ran.
  EXPECT_EQ(desk.Starts[0].at, At(9, 3));
}

// Follows two advisories through the desktop's trace: the program starts first, then its advisory
// opens, and it has closed before the next event is called.
TEST_F(EventClockTest, AdvisoryClosesOnItsEleventhTickOrOnContinue) {
  WriteFile(Ini(), Options("WarnPreEvent=0\n"));
  desk.PressAfter(IdAdvisoryDialog, 3, IdCancel);
  StartApp();
  Arm("first", "09:01", "");
  desk.AdvanceTo(At(9, 1, 30));
  Arm("second", "09:02", "");
  desk.AdvanceTo(At(9, 3));
  std::vector<std::pair<std::string, LocalMillis>> opened, closed;
  ASSERT_EQ(desk.Windows.size(), 3u);  // main, two advisories
  EXPECT_EQ(desk.Windows[1].at, At(9, 1));
  EXPECT_EQ(desk.Windows[2].at, At(9, 2));
  // The first closed by Continue after 3 s, the second by itself on its eleventh tick.
  std::vector<std::string> trace(desk.Trace.begin() + 3, desk.Trace.end());
  EXPECT_EQ(trace, (std::vector<std::string>{"show 100 2", "start first", "open 105", "show 105 1",
                                             "close 105", "show 100 2", "start second", "open 105",
                                             "show 105 1", "close 105"}));
  // The main window's clock has kept time through both advisories.
  EXPECT_EQ(Main().ClockTime->GetText(), "09:03:00");
}

// Puts times to the closings that the test before sees only as an order: Continue closes at
// 09:01:03, and an advisory left alone, opened at 09:02:00, goes at 09:02:11.
TEST_F(EventClockTest, AdvisoryTimingMeasured) {
  WriteFile(Ini(), Options("WarnPreEvent=0\n"));
  LocalMillis firstClosed = 0, secondClosed = 0;
  desk.After(IdAdvisoryDialog, 3, [&](TWindow& w) {
    w.UserPress(IdCancel);
    firstClosed = desk.Now();
  });
  StartApp();
  Arm("first", "09:01", "");
  desk.AdvanceTo(At(9, 1, 30));
  Arm("second", "09:02", "");
  // The two probes stand half a second either side of the eleventh tick: at 09:02:10.5 the
  // advisory must still be open, at 09:02:11.5 it must be gone.
  desk.At(At(9, 2, 10) + 500,
          [&] { EXPECT_NE(desk.FindOpen(IdAdvisoryDialog), nullptr) << "closed too soon"; });
  desk.At(At(9, 2, 11) + 500, [&] {
    EXPECT_EQ(desk.FindOpen(IdAdvisoryDialog), nullptr) << "still open";
    secondClosed = desk.Now();
  });
  desk.AdvanceTo(At(9, 3));
  EXPECT_EQ(firstClosed, At(9, 1, 3));
  // Shows that the later probe ran; its checks would pass unnoticed if it had never been reached.
  // The value is the probe's own time, not the moment of closing.
  EXPECT_NE(secondClosed, 0);
}

// A start result above 32 is a success, and 32 or less is a failure code. The cases 33 and 32
// stand on either side of that limit, while 0x8000 and 65535 would turn negative in a signed
// 16-bit number and must still count as success.
TEST_F(EventClockTest, SuccessShowsCommandAndMinuteFailureShowsItsReason) {
  struct Case {
    unsigned code;
    bool success;
  } cases[] = {{33, true}, {0x8000, true}, {65535, true}, {32, false}, {2, false}, {0, false}};
  for (const Case& c : cases) {
    WriteFile(Ini(), Options("WarnPreEvent=0\nActLog=1\n"));
    std::filesystem::remove(Log());
    desk.SetNow(2026, 12, 22, 9, 0, 0);
    desk.Beeps.clear();
    desk.WarningBeeps = 0;
    desk.StartResult = [&c](const std::string&) { return c.code; };
    std::string summary, details;
    // The texts are copied while the advisory is open, since its controls are gone by the time
    // AdvanceTo returns.
    desk.After(IdAdvisoryDialog, 1, [&](TWindow& w) {
      summary = w.Control<TStatic>(IdAdvisorySummary)->GetText();
      details = w.Control<TStatic>(IdAdvisoryDetails)->GetText();
    });
    StartApp();
    Arm("/bin/prog arg", "09:01", "");
    desk.AdvanceTo(At(9, 2));
    auto records = LogRecords();
    ASSERT_GE(records.size(), 1u);
    if (c.success) {
      EXPECT_EQ(summary, "Event Call Successful") << c.code;
      EXPECT_EQ(details, "/bin/prog arg - Called at : 09:01");
      // A success is silent, as against the two warning beeps of a failure.
      EXPECT_TRUE(desk.Beeps.empty());
      EXPECT_EQ(records.back(), (std::vector<std::string>{"Event Call Successful",
                                                          "/bin/prog arg - Called at : 09:01"}));
    } else {
      EXPECT_EQ(summary, "Call Failed - /bin/prog arg") << c.code;
      EXPECT_EQ(details, CallFailureText(c.code));
      EXPECT_EQ(desk.Beeps.size(), 2u);
      EXPECT_EQ(desk.WarningBeeps, 2u) << "a failure beeps the warning sound";
      EXPECT_EQ(records.back(), (std::vector<std::string>{summary, details}));
      // The failure's record is written when the advisory has gone.
      EXPECT_NE(ReadFile(Log()).find("12/22/26  09:01:11\r\nCall Failed"), std::string::npos);
    }
    EndApp();
  }
}

// WarnPostEvent=0 hides the advisory of a success but not that of a failure. With its timer
// refused the advisory cannot count down, so the notice and the log record have to carry the news.
TEST_F(EventClockTest, FailureIsShownEvenWithoutAdvisoriesAndWithoutATimer) {
  WriteFile(Ini(), Options("WarnPreEvent=0\nWarnPostEvent=0\nActLog=1\n"));
  desk.StartResult = [](const std::string&) { return 2u; };
  desk.RefuseTimer = [](TWindow& w, unsigned) { return w.Template().id == IdAdvisoryDialog; };
  StartApp();
  Arm("missing", "09:01", "");
  desk.AdvanceTo(At(9, 2));
  ASSERT_EQ(desk.Windows.back().templateId, IdAdvisoryDialog);
  EXPECT_EQ(desk.Windows.back().at, At(9, 1));
  EXPECT_EQ(LogRecords().back(),
            (std::vector<std::string>{"Call Failed - missing", "File Not found."}));
  // The notice outlives the advisory.
  ASSERT_EQ(desk.Notices.size(), 1u);
  EXPECT_EQ(desk.Notices[0],
            (std::pair<std::string, std::string>{"Call Failed - missing", "File Not found."}));
}

// Records 0 and 1 are written before the first Start, so the checks begin at 2. Calling "calc"
// then gives three records: armed, time elapsed and the result.
TEST_F(EventClockTest, LogRecordsOfOneEventInOrder) {
  WriteFile(Ini(), Options("ActLog=1\n"));
  StartApp();
  Arm("calc", "09:01", "");
  desk.AdvanceTo(At(9, 2));
  Arm("next", "09:03", "");
  // Refused: what stays armed is named.
  desk.Answer("Invalid Time", IDOK);
  // Minute 61 is refused, yet the Start is still logged, with "next" as the event that remains
  // armed. That is why the last two records are alike.
  Arm("other", "09:61", "");
  auto r = LogRecords();
  ASSERT_EQ(r.size(), 7u);
  // Each Start names the event it armed, not the one before.
  EXPECT_EQ(r[2], (std::vector<std::string>{"Tolvarek Started, Next Event;", "calc"}));
  EXPECT_EQ(r[3], (std::vector<std::string>{"Time Elapsed, Event Called;", "calc"}));
  EXPECT_EQ(r[4], (std::vector<std::string>{"Event Call Successful", "calc - Called at : 09:01"}));
  EXPECT_EQ(r[5], (std::vector<std::string>{"Tolvarek Started, Next Event;", "next"}));
  EXPECT_EQ(r[6], (std::vector<std::string>{"Tolvarek Started, Next Event;", "next"}));
}

// The main clock goes on ticking while a dialog is open, and those ticks still fall in 09:01.
// Readings 5.5 seconds into each dialog prove it: the countdown opens at 09:01:00 and shows :05,
// the advisory opens at 09:01:11 and shows :16. One start in all means none of them called again.
TEST_F(EventClockTest, TicksInsideTheDialogsDoNotCallTwice) {
  StartApp();
  std::vector<std::string> clockSeen;
  desk.After(IdPendingDialog, 5.5,
             [&](TWindow&) { clockSeen.push_back(Main().ClockTime->GetText()); });
  desk.After(IdAdvisoryDialog, 5.5,
             [&](TWindow&) { clockSeen.push_back(Main().ClockTime->GetText()); });
  Arm("calc", "09:01", "");
  desk.AdvanceTo(At(9, 2));
  EXPECT_EQ(desk.Starts.size(), 1u);
  EXPECT_EQ(clockSeen, (std::vector<std::string>{"09:01:05", "09:01:16"}));
}

// The countdown opens at 23:59:00 and is canceled at 23:59:05, and the box then holds the call
// open for 60 seconds, past midnight. Ticks in that time must not arm the list's next entry over a
// call that has not finished.
TEST_F(EventClockTest, ChangeOfDaySeenInsideACallWaitsUntilTheCallReturns) {
  WriteFile(Ini(), Options("RecycleList=1\nWarnPostEvent=0\n") +
                       "[cmdlist]\nCmdList1=+00/00/00  00:00  midnight\n");
  desk.SetNow(2026, 12, 22, 23, 58, 0);
  desk.PressAfter(IdPendingDialog, 5, IdPendingCancel);
  desk.Answer("Event Call", IDOK, 60);  // the box stays open over midnight
  StartApp();
  Arm("late", "23:59", "");
  desk.AdvanceTo(At(0, 1, 0, 23));
  ASSERT_EQ(desk.Starts.size(), 1u);
  EXPECT_EQ(desk.Starts[0].command, "midnight");
  // The box closed at 00:00:05; the next tick saw the new day and armed the entry,
  // whose countdown then ran its eleven seconds.
  EXPECT_EQ(desk.Starts[0].at, At(0, 0, 17, 23));
  EXPECT_EQ(desk.Windows.back().at, At(0, 0, 6, 23));
  EXPECT_EQ(Main().ClockDate->GetText(), "12/23/26");
}

}  // namespace
