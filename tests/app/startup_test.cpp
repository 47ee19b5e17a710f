/*
 * Drives the whole program on a simulated desktop and clock, from set-up through ticks and button
 * presses to its end, and checks the boxes, the log, the window's fields and the files left on
 * disk. A test that needs settings or answers writes the file and queues the answers before
 * StartApp, because set-up already reads the one and raises boxes for the other. The saved list
 * can be read back once the exit question is answered, while the options are read after EndApp.
 * The desk and its clock outlive an app, so loops put back what an earlier pass changed.
 */
#include <gtest/gtest.h>

#include "scheduler/event_clock.h"
#include "templates/control_ids.h"
#include "tests/support/app_fixture.h"
#include "tests/support/saved_settings.h"

namespace {

class StartupTest : public AppTest {};

const char* kNotice =
    "NOT FOR USE WITH CRITICAL APPLICATIONS!!!\n"
    "  See TOLVAREK.TXT or HELP for details.\n"
    "  Tolvarek 1.0 for Linux desktops.\n"
    "  Free to use; provided as is, without warranty.";

TEST_F(StartupTest, SetsUpInOrderWithTheNoticeBeforeTheWindowShows) {
  // Logging is off by default, so LogMessages below would find no records without this switch.
  WriteFile(Ini(), Options("ActLog=1\n"));
  TEventDialog& w = StartApp();
  // Comparing the whole trace fails on an extra box or window as well as on a wrong order.
  EXPECT_EQ(desk.Trace, (std::vector<std::string>{"open 100", "box Tolvarek 1.0", "show 100 1"}));
  ASSERT_EQ(desk.Boxes.size(), 1u);
  EXPECT_EQ(desk.Boxes[0].owner, nullptr);
  EXPECT_EQ(desk.Boxes[0].text, kNotice);
  EXPECT_EQ(desk.Boxes[0].style, MB_OK | MB_ICONSTOP);
  EXPECT_EQ(LogMessages(), "Tolvarek Initialized | Event Timer Activated");
  EXPECT_EQ(w.Clock().Timer(), kEventTimerId);
  // An empty list: the clock with seconds, the fields with the time and date.
  EXPECT_EQ(w.ClockTime->GetText(), "09:00:00");
  EXPECT_EQ(w.ClockDate->GetText(), "12/22/26");
  EXPECT_EQ(w.TimeEdit->GetText(), "09:00");
  EXPECT_EQ(w.DateEdit->GetText(), "12/22/26");
  EXPECT_EQ(w.CommandBox->GetText(), "");
  EXPECT_EQ(w.CommandBox->GetCount(), 0);
  EXPECT_STREQ(app->EventTime, "");
  EXPECT_STREQ(app->EventCommand, "");
}

TEST_F(StartupTest, DefaultsWithoutASettingsFile) {
  StartApp();
  EXPECT_EQ(app->Options().ClockFast, 1);
  EXPECT_EQ(app->Options().WarnPreEvent, 1);
  EXPECT_EQ(app->Options().WarnPostEvent, 1);
  // One sum covers five switches that are off; as long as none is negative, it is zero only if
  // each of them is. A failure does not tell which one was on.
  EXPECT_EQ(app->Options().UseSound + app->Options().RunList + app->Options().RecycleList +
                app->Options().Iconize + app->Options().ActLog,
            0);
  EXPECT_EQ(app->Options().MaxLog, 20000);
  EXPECT_EQ(app->Options().MaxList, 10);
  EXPECT_EQ(app->Schedule().Count(), 0);
  EXPECT_FALSE(std::filesystem::exists(Log()));
}

TEST_F(StartupTest, ClockShowsSecondsOnlyOnTheFastClock) {
  struct Case {
    const char* clock;
    double advance;
    const char* shown;
  } cases[] = {{"1", 1, "09:00:01"}, {"0", 10, "09:00"}, {"2", 10, "09:00"}};
  // Each pass stops half a second short of the tick and then completes it: 0.5 + 0.5 s for the
  // fast clock, 9.5 + 0.5 s for the slow one. The value 2 behaves like 0, so only 1 means fast.
  for (const Case& c : cases) {
    WriteFile(Ini(), Options(std::string("ClockFast=") + c.clock + "\n"));
    TEventDialog& w = StartApp();
    EXPECT_EQ(w.ClockTime->GetText(), "09:00:00") << "set-up shows seconds whatever the rate";
    desk.Advance(c.advance - 0.5);
    EXPECT_EQ(w.ClockTime->GetText(), "09:00:00") << c.clock;
    desk.Advance(0.5);
    EXPECT_EQ(w.ClockTime->GetText(), c.shown) << c.clock;
    EndApp();
    // The clock has moved on by 1 or 10 seconds; without this the next start would not show
    // 09:00:00.
    desk.SetNow(2026, 12, 22, 9, 0, 0);
  }
}

TEST_F(StartupTest, FirstTickIsNoChangeOfDayButMidnightIs) {
  // Recycling makes a change of day visible: it arms the day's every-day entry.
  WriteFile(Ini(), Options("RecycleList=1\nActLog=1\n") +
                       "[cmdlist]\nCmdList1=+00/00/00  10:00  every-day\n");
  // Two seconds before midnight: advancing 1 s gives a tick at 23:59:59, still the same day, and
  // 1.5 s more reaches 00:00:00.5, just past the change of day.
  desk.SetNow(2026, 12, 22, 23, 59, 58);
  TEventDialog& w = StartApp();
  desk.Advance(1);
  EXPECT_EQ(w.ClockDate->GetText(), "12/22/26");
  // Still empty, so the first tick did not set off the recycling.
  EXPECT_STREQ(app->EventTime, "");
  desk.Advance(1.5);
  EXPECT_EQ(w.ClockDate->GetText(), "12/23/26");
  // The entry's date 00/00/00 stands for every day, so it is armed with the new day's date.
  EXPECT_STREQ(app->EventTime, "10:00");
  EXPECT_STREQ(app->EventDate, "12/23/26");
  EXPECT_EQ(LogMessages(), "Tolvarek Initialized | Event Timer Activated | Next Event Loaded;");
}

TEST_F(StartupTest, TimerRefusedAtSetUpIsToldAfterTheNoticeAndStartTriesAgain) {
  WriteFile(Ini(), Options("ActLog=1\n"));
  // Captured by reference below, so clearing it later lets the next attempt through without a new
  // hook.
  bool refuse = true;
  desk.RefuseTimer = [&](TWindow&, unsigned) { return refuse; };
  desk.Answer("System Timer Unavailable", IDOK);
  TEventDialog& w = StartApp();
  ASSERT_EQ(desk.Boxes.size(), 2u);
  EXPECT_EQ(desk.Boxes[0].caption, "Tolvarek 1.0");
  EXPECT_EQ(desk.Boxes[1].caption, "System Timer Unavailable");
  EXPECT_EQ(desk.Boxes[1].text,
            "All Windows Timers are in use.\n    Close an application that uses a timer then press "
            "Start");
  EXPECT_EQ(desk.Boxes[1].style, MB_OK | MB_ICONSTOP);
  EXPECT_EQ(desk.Boxes[1].owner, &w);
  EXPECT_EQ(w.Clock().Timer(), 0);
  desk.Advance(5);
  EXPECT_EQ(w.ClockTime->GetText(), "09:00:00") << "the clock stands still";
  refuse = false;
  // The log order checked below shows that the timer is tried again before the start is recorded.
  Arm("calc", "09:30", "");
  EXPECT_EQ(w.Clock().Timer(), kEventTimerId);
  EXPECT_EQ(LogMessages(),
            "Tolvarek Initialized | Event Timer Failed | Event Timer Activated | "
            "Tolvarek Started, Next Event;");
}

TEST_F(StartupTest, ExitQuestionCancelKeepsRunningAndWritesNothing) {
  TEventDialog& w = StartApp();
  desk.Answer("EXIT", IDCANCEL);
  w.UserPress(IdClose);
  ASSERT_EQ(desk.BoxesCaptioned("EXIT").size(), 1u);
  // A copy of the element, which stays valid even if the list it came from is a temporary.
  auto box = desk.BoxesCaptioned("EXIT")[0];
  EXPECT_EQ(box.text, "Save Tolvarek list?");
  EXPECT_EQ(box.style, MB_YESNOCANCEL | MB_ICONQUESTION);
  EXPECT_EQ(box.owner, nullptr);
  EXPECT_FALSE(app->QuitPosted());
  EXPECT_EQ(&Main(), &w);
  // No file existed before the start, so its absence shows that the cancelled exit saved neither
  // list nor options.
  EXPECT_FALSE(std::filesystem::exists(Ini()));
  desk.Advance(2);
  EXPECT_EQ(w.ClockTime->GetText(), "09:00:02") << "the timer keeps running";
}

TEST_F(StartupTest, ExitQuestionNoEndsWithoutTheListYesSavesIt) {
  for (int answer : {IDNO, IDYES}) {
    // The first pass leaves a file with options behind; the second must start from the defaults
    // again.
    std::filesystem::remove(Ini());
    TEventDialog& w = StartApp();
    Arm("calc", "10:00", "00/00/00");
    w.UserType(IdCommandBox, "calc");
    w.UserType(IdTimeEdit, "10:00");
    w.UserType(IdDateEdit, "00/00/00");
    w.UserPress(IdAdd);
    desk.Answer("EXIT", answer);
    w.UserPress(IdClose);
    EXPECT_TRUE(app->QuitPosted());
    EXPECT_EQ(app->MainWindow(), nullptr);
    EXPECT_EQ(app->Status, 0);
    // Read before EndApp, so it is the answer to the question that saves the list. The first "="
    // ends the key; the "+" belongs to the entry and marks an every-day date, where a dated entry
    // has "=" instead.
    bool saved = ReadFile(Ini()).find("CmdList1=+00/00/00  10:00  calc") != std::string::npos;
    EXPECT_EQ(saved, answer == IDYES);
    EndApp();
    EXPECT_NE(ReadFile(Ini()).find("[options]\nClockFast=1\n"), std::string::npos)
        << "options are written at every end";
  }
}

TEST_F(StartupTest, EscapeAndCloseBoxEndAtOnceWithoutQuestion) {
  for (bool escape : {true, false}) {
    std::filesystem::remove(Ini());
    WriteFile(Ini(), Options("ActLog=1\n"));
    // Records are appended, so a log kept from the first pass would put both runs into
    // LogMessages.
    std::filesystem::remove(Log());
    TEventDialog& w = StartApp();
    escape ? w.UserEscape() : w.UserCloseBox();
    EXPECT_TRUE(app->QuitPosted());
    EXPECT_TRUE(desk.BoxesCaptioned("EXIT").empty());
    EXPECT_EQ(LogMessages(), "Tolvarek Initialized | Event Timer Activated | Tolvarek Terminated");
    EndApp();
    EXPECT_NE(ReadFile(Ini()).find("ActLog=1"), std::string::npos);
    EXPECT_EQ(ReadFile(Ini()).find("cmdlist"), std::string::npos);
  }
}

TEST_F(StartupTest, HelpOpensTheIndexAndTheEndReleasesIt) {
  TEventDialog& w = StartApp();
  w.UserPress(IdHelp);
  w.UserEscape();
  ASSERT_EQ(desk.Helps.size(), 2u);
  EXPECT_EQ(desk.Helps[0].file, "TOLVAREK.HLP");
  EXPECT_EQ(desk.Helps[0].command, HELP_INDEX);
  EXPECT_EQ(desk.Helps[1].command, HELP_QUIT);
}

TEST_F(StartupTest, RunEndsWithStatusZero) {
  desk.Answer("Tolvarek 1.0", IDOK);
  desk.Answer("EXIT", IDNO);
  app = std::make_unique<TEventApp>("Tolvarek", SW_SHOWNORMAL, platform, TEventDialog::Make);
  // Queued before Run, which does not return until the program quits. The delay is in
  // milliseconds: 09:00:00 + 5000 ms is the 09:00:05 checked at the end.
  desk.At(desk.Now() + 5000, [this] { Main().UserPress(IdClose); });
  EXPECT_EQ(app->Run(), 0);
  EXPECT_EQ(ClockText(), "09:00:05");
}

TEST_F(StartupTest, ExampleSettingsFileIsWrittenByteForByte) {
  TEventDialog& w = StartApp();
  auto add = [&](const char* command, const char* time, const char* date) {
    w.UserType(IdCommandBox, command);
    w.UserType(IdTimeEdit, time);
    w.UserType(IdDateEdit, date);
    w.UserPress(IdAdd);
  };
  // Added in the opposite order to the one expected in the file, so the test also pins how the
  // list is ordered.
  add("NOTEPAD.EXE LETTER.TXT", "18:00", "12/24/92");
  add("CALENDAR.EXE", "07:30", "00/00/00");
  // Registered before the press that opens the dialog, so that the dialog finds its answer
  // waiting.
  desk.PressAfter(IdOptionsDialog, 1, IdClose);  // Options, then Close
  w.UserPress(IdOptions);
  desk.Answer("EXIT", IDYES);
  w.UserPress(IdClose);
  EndApp();
  EXPECT_EQ(ReadFile(Ini()), DefaultOptions() + "\n" +
                                 SavedList({"+00/00/00  07:30  CALENDAR.EXE",
                                            "=12/24/92  18:00  NOTEPAD.EXE LETTER.TXT"}));
}

TEST_F(StartupTest, ListThatCannotBeSavedKeepsTheProgramOpen) {
  // The folder does not exist yet, so the program starts on defaults; only later does a file take
  // its place and make the save fail.
  platform.settingsDir = dir.Path() / "settings";
  TEventDialog& w = StartApp();
  w.UserType(IdCommandBox, "calc");
  w.UserPress(IdAdd);
  // The settings folder's place is taken by a file: nothing can be written there.
  WriteFile(dir.Path() / "settings", "in the way");
  desk.Answer("EXIT", IDYES);
  desk.Answer("List Not Saved", IDOK);
  w.UserPress(IdClose);
  ASSERT_EQ(desk.BoxesCaptioned("List Not Saved").size(), 1u);
  auto box = desk.BoxesCaptioned("List Not Saved")[0];
  EXPECT_NE(box.text.find((dir.Path() / "settings" / "Tolvarek.INI").string()), std::string::npos);
  EXPECT_NE(box.text.find("Not a directory"), std::string::npos) << box.text;
  EXPECT_EQ(box.owner, &w);
  EXPECT_FALSE(app->QuitPosted());
  // The entry is still in the window after the failed save, so the user can try again or leave
  // with No, as the next lines do.
  EXPECT_EQ(w.CommandBox->GetCount(), 1);
  desk.Answer("EXIT", IDNO);
  w.UserPress(IdClose);
  EXPECT_TRUE(app->QuitPosted());
}

}  // namespace
