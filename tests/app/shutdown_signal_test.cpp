/*
 * Runs the whole program on a scripted desktop and ends it with SIGTERM, SIGINT or SIGHUP at a
 * chosen moment: idle, in the countdown, in an advisory and with Options open. A test writes the
 * settings file and queues its script steps first, because Run returns only when the program has
 * ended. Then it checks the exit status, the saved file, the log or the calls started.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "platform/os/local_time.h"
#include "templates/control_ids.h"
#include "tests/support/app_fixture.h"
#include "tests/support/saved_settings.h"

namespace {

const char* kOptions =
    "[options]\n"
    "ClockFast=1\n"
    "Iconize=0\n"
    "RunList=0\n"
    "RecycleList=0\n"
    "WarnPreEvent=1\n"
    "WarnPostEvent=0\n"
    "UseSound=0\n"
    "ActLog=1\n";
// Kept apart from the options because a changed list is written back in another form, while the
// options before it must stay as they were.
const char* kList =
    "\n"
    "[cmdlist]\n"
    "CmdList1=+00/00/00  07:30  backup\n"
    "CmdList2=\n"
    "CmdList3=\n";

class ShutdownSignalTest : public AppTest {
 protected:
  // All times fall in the hour from 09:00 on 22 December 2026, so At(0, 5) is 09:00:05.
  LocalMillis At(int minute, int second) const {
    return FromCivil(2026, 12, 22, 9, minute, second);
  }
  // Runs the whole program as its entry does, until the script ends it.
  int Run() {
    // Answered in advance, since nobody is there to close the start-up notice.
    desk.Answer("Tolvarek 1.0", IDOK);
    app = std::make_unique<TEventApp>("Tolvarek", SW_SHOWNORMAL, platform, TEventDialog::Make);
    int status = app->Run();
    EndApp();
    return status;
  }
  // Valid only while the program runs, so it is called from script steps and not after Run.
  TEventDialog& Window() { return *static_cast<TEventDialog*>(app->MainWindow()); }
};

struct SignalCase {
  const char* name;
  int signal;
  bool addEntry;
};

class ShutdownSignalCases : public ShutdownSignalTest,
                            public ::testing::WithParamInterface<SignalCase> {};

TEST_P(ShutdownSignalCases, EndsInOrderAndKeepsTheList) {
  const SignalCase& c = GetParam();
  std::string before = std::string(kOptions) + kList;
  WriteFile(Ini(), before);
  desk.At(At(0, 5), [&] {
    if (!c.addEntry) return;
    Window().UserType(IdCommandBox, "report");
    Window().UserType(IdTimeEdit, "08:15");
    Window().UserType(IdDateEdit, "00/00/00");
    Window().UserPress(IdAdd);
  });
  desk.At(At(0, 9), [&] { desk.Signal(c.signal); });

  // The shell's convention for death by signal: SIGTERM is 15 and gives 143, SIGINT 130, SIGHUP
  // 129.
  EXPECT_EQ(Run(), 128 + c.signal);

  EXPECT_TRUE(desk.BoxesCaptioned("EXIT").empty()) << "nobody is asked";
  std::string after = ReadFile(Ini());
  if (c.addEntry)
    EXPECT_EQ(after, std::string(kOptions) + "\n" +
                         SavedList({"+00/00/00  07:30  backup", "+00/00/00  08:15  report"}));
  else
    EXPECT_EQ(after, before) << "an unchanged list is not written";
  EXPECT_EQ(LogMessages(), "Tolvarek Initialized | Event Timer Activated | Tolvarek Terminated");
}

// The names become part of the test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Signals, ShutdownSignalCases,
                         ::testing::Values(SignalCase{"TermWithNewEntry", SIGTERM, true},
                                           SignalCase{"IntUnchanged", SIGINT, false},
                                           SignalCase{"HupWithNewEntry", SIGHUP, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A signal during the countdown: the call is not started, and the log says it was canceled.
TEST_F(ShutdownSignalTest, CountdownEndsAsCanceled) {
  WriteFile(Ini(), std::string(kOptions) + kList);
  desk.At(At(0, 5), [&] {
    Window().UserType(IdCommandBox, "rec A");
    Window().UserType(IdTimeEdit, "09:01");
    Window().UserPress(IdStart);
  });
  desk.After(IdPendingDialog, 3, [&](TWindow&) { desk.Signal(SIGTERM); });
  desk.At(At(5, 0), [] {});  // the script goes on past the call

  EXPECT_EQ(Run(), 128 + SIGTERM);

  EXPECT_TRUE(desk.Starts.empty()) << "no pending call is started";
  // The countdown was the last window to open, so nothing followed it.
  EXPECT_EQ(desk.Windows.back().templateId, IdPendingDialog);
  auto records = LogRecords();
  ASSERT_GE(records.size(), 3u);
  EXPECT_EQ(records[records.size() - 2],
            (std::vector<std::string>{"Event Call Canceled by User.", "rec A"}));
  EXPECT_EQ(records.back(), std::vector<std::string>{"Tolvarek Terminated"});
  EXPECT_TRUE(desk.BoxesCaptioned("Event Call").empty()) << "no box waits for an answer";
}

// A signal while the advisory of a late call is open: the walk through the gap
// starts nothing more, however many late entries remain.
TEST_F(ShutdownSignalTest, CatchUpStartsNothingAfterTheSignal) {
  // Without a pre-event countdown the late call starts at once, and WarnPostEvent=1 opens the
  // advisory in which the signal arrives.
  WriteFile(Ini(),
            "[options]\nRunList=1\nWarnPreEvent=0\nWarnPostEvent=1\nActLog=1\nLateLimit=10\n"
            "[cmdlist]\nCmdList1==12/22/26  09:01  a\nCmdList2==12/22/26  09:02  b\n"
            "CmdList3==12/22/26  09:03  c\nCmdList4==12/22/26  09:30  d\n");
  desk.At(At(0, 5), [&] {
    Window().UserPick(IdCommandBox, 0);
    Window().UserPress(IdStart);
  });
  // Suspended from 09:00:30 to 09:05.
  desk.At(At(0, 30), [&] { desk.SetNow(At(5, 0)); });
  desk.After(IdAdvisoryDialog, 2, [&](TWindow&) { desk.Signal(SIGTERM); });
  // Keeps the script going to 09:40, past d's time, so a wrong start of d would show as well.
  desk.At(At(40, 0), [] {});

  EXPECT_EQ(Run(), 128 + SIGTERM);

  ASSERT_EQ(desk.Starts.size(), 1u) << "b and c are not started";
  EXPECT_EQ(desk.Starts[0].command, "a");
  std::vector<std::string> late;
  for (const auto& r : LogRecords())
    if (r.size() == 2 && r[0] == "Event Called Late;") late.push_back(r[1]);
  EXPECT_EQ(late, std::vector<std::string>{"a"});
  EXPECT_EQ(LogRecords().back(), std::vector<std::string>{"Tolvarek Terminated"});
}

// Open modal dialogs end as their cancel would, innermost first, and nothing waits.
TEST_F(ShutdownSignalTest, OptionsDialogOpenEndsToo) {
  WriteFile(Ini(), std::string(kOptions) + kList);
  desk.At(At(0, 5), [&] { Window().UserPress(IdOptions); });
  desk.After(IdOptionsDialog, 2, [&](TWindow& options) {
    // Changes a box before the signal: if the dialog ended as Close does, UseSound=1 could reach
    // the file and the comparison below would fail.
    options.UserClick(IdUseSound);
    desk.Signal(SIGINT);
  });
  EXPECT_EQ(Run(), 128 + SIGINT);
  EXPECT_EQ(ReadFile(Ini()), std::string(kOptions) + kList)
      << "the dialog's Cancel keeps the options";
}

}  // namespace
