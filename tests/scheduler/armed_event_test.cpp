// The armed event across a restart, and "tolvarek --start".
#include <gtest/gtest.h>

#include "platform/os/local_time.h"
#include "platform/text/utf8_text.h"
#include "templates/control_ids.h"
#include "tests/support/app_fixture.h"

namespace {

// A command of chars characters: two-byte letters, then a four-byte one at the end
// (80 characters are 157 bytes).
std::string LongCommand(size_t chars) {
  // The blank after "echo" makes five characters, so the loop starts at 5 and stops one short of
  // chars, leaving room for the last letter. With 80 it adds 74 two-byte letters: 5 + 148 + 4 =
  // 157 bytes. chars must be at least 6, as the prefix and the last letter are there whatever is
  // asked.
  std::string command = "echo ";
  for (size_t i = 5; i + 1 < chars; ++i) command += "\xC3\xA9";
  return command + "\xF0\x9F\x98\x80";
}

// Helpers to launch the program at a chosen virtual time, to write the [armed] section, and to
// read back what is armed. The tests seed the settings file, launch, then compare the armed
// fields, the file, the log and the boxes.
class ArmedEventTest : public AppTest {
 protected:
  // Starts the program as "tolvarek --start" would (or plainly), the notice
  // answered noticeSeconds after it opens.
  TEventDialog& Launch(bool start, double noticeSeconds) {
    // Queued before Start, because the notice opens inside Start and its noticeSeconds of virtual
    // time pass there too.
    desk.Answer("Tolvarek 1.0", IDOK, noticeSeconds);
    app = std::make_unique<TEventApp>("Tolvarek", SW_SHOWNORMAL, platform, TEventDialog::Make);
    // Stands in for the command-line switch. It has to be set between construction and Start,
    // since the arming is over by the time Start returns.
    app->Options().LaunchStart = start;
    // A fatal gtest assertion needs a function returning void; this one returns a reference, so it
    // throws to end the test.
    if (!app->Start()) throw std::runtime_error("the program did not start");
    return Main();
  }
  // The [armed] section with its keys in the order the program writes them. It serves both as
  // seeded input and as the expected text, so a change of order or spacing here shows up in the
  // byte comparisons. Three empty arguments give the cleared section, whose keys stay.
  static std::string Saved(const char* command, const char* time, const char* date) {
    return std::string("[armed]\nEventCommand=") + command + "\nEventTime=" + time +
           "\nEventDate=" + date + "\n";
  }
  // A moment on a December 2026 day, by default the 22nd, which the entries dated 12/22/26 rely
  // on.
  static LocalMillis At(int hour, int minute, int second = 0, int day = 22) {
    return FromCivil(2026, 12, day, hour, minute, second);
  }
  // Command, time and date joined by single blanks. With nothing armed all three are empty and the
  // result is two blanks; a missed event that leaves its command behind gives "calc" and two
  // blanks.
  std::string Armed() const {
    return std::string(app->EventCommand) + " " + app->EventTime + " " + app->EventDate;
  }
};

TEST_F(ArmedEventTest, StartKeepsTheArmedEventAndACallWithNothingAfterClearsIt) {
  // Begins with a comment line and has no [armed] section, so the program must append one without
  // touching a byte of what stands before it.
  const std::string user = "; mine\n[options]\nWarnPreEvent=0\nWarnPostEvent=0\nMaxList=3\n" +
                           std::string("[cmdlist]\nCmdList1==12/30/26  10:00  later\n");
  WriteFile(Ini(), user);
  StartApp();
  // The hour is typed with one digit and expected back as 09:30, so the saved time is the
  // normalised one.
  Arm("calc --x", "9:30", "12/22/26");
  std::string ini = ReadFile(Ini());
  EXPECT_EQ(ini.substr(0, user.size()), user) << "list and options untouched";
  // The tail starts with a line break because a blank line separates the appended section from the
  // text before it.
  EXPECT_EQ(ini.substr(user.size()), "\n" + Saved("calc --x", "09:30", "12/22/26"));
  desk.AdvanceTo(At(9, 31));
  ASSERT_EQ(desk.Starts.size(), 1u);
  // With no list mode nothing follows the call, so the values are emptied while the section and
  // its keys remain.
  ini = ReadFile(Ini());
  EXPECT_EQ(ini.substr(0, user.size()), user);
  EXPECT_EQ(ini.substr(user.size()), "\n" + Saved("", "", ""));
}

TEST_F(ArmedEventTest, TheListsNextEntryIsKeptAsItIsLoaded) {
  WriteFile(Ini(), Options("WarnPreEvent=0\nWarnPostEvent=0\nRunList=1\n") +
                       "[cmdlist]\nCmdList1==12/22/26  09:10  first\n"
                       "CmdList2==12/22/26  09:20  second\n");
  TEventDialog& w = StartApp();
  // Start arms the picked entry, 09:10. Its call loads the 09:20 entry, and by 09:11 the saved
  // section must already name that one.
  w.UserPick(IdCommandBox, 0);
  w.UserPress(IdStart);
  desk.AdvanceTo(At(9, 11));
  EXPECT_NE(ReadFile(Ini()).find(Saved("second", "09:20", "12/22/26")), std::string::npos)
      << ReadFile(Ini());
}

// Each case is a fresh launch at 09:00 on 12/22/26. Entries already past are logged as missed only
// when a saved event was missed first: with calc saved for 08:00, the list is walked from there,
// so 08:30 is missed too and 09:30 is armed. Without a saved event, an 08:00 entry is passed over
// with no record.
TEST_F(ArmedEventTest, LaunchedToArm) {
  struct Case {
    const char* name;
    // Pieces of the settings file: extra option lines, the lines under [cmdlist], and a whole
    // [armed] section or nothing.
    std::string options, list, saved;
    bool start;         // --start
    std::string armed;  // while the notice is still open
    // A launch that armed something, or that waits for the day to change, ends minimized; one that
    // has to report "Nothing Armed" stays open.
    bool minimized;
    std::vector<std::string> missed;  // "Event Missed;" records
    std::string nothingArmed;         // part of the box's text, when nothing could be armed
  } cases[] = {
      {"kept across a restart and armed again",
       "",
       "",
       Saved("calc", "10:00", "12/22/26"),
       true,
       "calc 10:00 12/22/26",
       true,
       {},
       ""},
      {"a plain start arms nothing",
       "",
       "",
       Saved("calc", "10:00", "12/22/26"),
       false,
       "  ",
       false,
       {},
       ""},
      {"Call From List: the list's next entry, not the saved one",
       "RunList=1\n",
       "CmdList1==12/22/26  08:00  past\nCmdList2==12/22/26  09:30  next\n"
       "CmdList3==12/23/26  07:00  tomorrow\n",
       Saved("calc", "10:00", "12/22/26"),
       true,
       "next 09:30 12/22/26",
       true,
       {},
       ""},
      {"Call From List, only a later day left",
       "RunList=1\n",
       "CmdList1==12/25/26  07:00  later\n",
       "",
       true,
       "later 07:00 12/25/26",
       true,
       {},
       ""},
      {"Recycle List: today's every-day entry",
       "RecycleList=1\n",
       "CmdList1=+00/00/00  08:00  early\nCmdList2=+00/00/00  11:00  daily\n",
       "",
       true,
       "daily 11:00 12/22/26",
       true,
       {},
       ""},
      {"Recycle List with nothing left today waits for the change of day",
       "RecycleList=1\n",
       "CmdList1=+00/00/00  08:00  early\n",
       "",
       true,
       "  ",
       true,
       {},
       ""},
      {"nothing saved and no list mode",
       "",
       "CmdList1==12/22/26  09:30  next\n",
       "",
       true,
       "  ",
       false,
       {},
       "neither Call From List nor Recycle List"},
      {"Call From List with nothing left",
       "RunList=1\n",
       "CmdList1==12/22/26  08:00  past\n",
       "",
       true,
       "  ",
       false,
       {},
       "no entry left"},
      {"Call From List with nothing left: the saved event still to come",
       "RunList=1\n",
       "CmdList1==12/22/26  08:00  past\n",
       Saved("calc", "10:00", "12/22/26"),
       true,
       "calc 10:00 12/22/26",
       true,
       {},
       ""},
      {"a saved event that does not fit is not armed",
       "",
       "",
       Saved(std::string(81, 'x').c_str(), "10:00", "12/22/26"),
       true,
       "  ",
       false,
       {},
       "neither"},
      {"a saved command of 81 characters in many bytes is not armed cut",
       "",
       "",
       Saved(LongCommand(81).c_str(), "10:00", "12/22/26"),
       true,
       "  ",
       false,
       {},
       "neither"},
      {"missed while not running, no list",
       "",
       "",
       Saved("calc", "08:00", "12/22/26"),
       true,
       "calc  ",
       true,
       {"calc"},
       ""},
      {"missed while not running, the list moves on from it",
       "RunList=1\n",
       "CmdList1==12/22/26  08:30  between\nCmdList2==12/22/26  09:30  next\n",
       Saved("calc", "08:00", "12/22/26"),
       true,
       "next 09:30 12/22/26",
       true,
       {"calc", "between"},
       ""},
      {"missed yesterday, Recycle List walks the days since",
       "RecycleList=1\n",
       "CmdList1=+00/00/00  08:00  early\nCmdList2=+00/00/00  11:00  daily\n",
       Saved("daily", "11:00", "12/21/26"),
       true,
       "daily 11:00 12/22/26",
       true,
       {"daily", "early"},
       ""},
  };
  for (const Case& c : cases) {
    // The countdown is off and the log is on, since the checks below read the log's records.
    WriteFile(Ini(), Options("WarnPreEvent=0\nWarnPostEvent=1\nActLog=1\n" + c.options) +
                         "[cmdlist]\n" + c.list + c.saved);
    // The records counted below must come from this case alone.
    std::filesystem::remove(Log());
    // The notice of the case before moved the clock on by a minute, so it is set back.
    desk.SetNow(At(9, 0, 0));
    // Emptied so that Boxes[0] is this launch's notice, as the two callbacks below assume.
    desk.Boxes.clear();
    desk.AlwaysAnswer("Event Missed", IDOK);
    desk.AlwaysAnswer("Nothing Armed", IDOK);
    // Differs from every expected value, also from the two blanks of nothing armed, so a callback
    // that did not run fails the comparison.
    std::string armedDuringNotice = "unseen";
    bool noticeOpen = false;
    // Fires inside Launch, halfway through the notice's 60 seconds. An answer of 0 means the box
    // is still open, so arming is shown not to wait for it.
    desk.At(At(9, 0, 30), [&] {
      armedDuringNotice = Armed();
      noticeOpen = desk.Boxes.size() >= 1 && desk.Boxes[0].caption == "Tolvarek 1.0" &&
                   desk.Boxes[0].answer == 0;
    });
    // The box stands over the main window: shown by then, the notice gone.
    bool shownUnderBox = false;
    // The window's state is taken as the box opens, because a look after Launch could not tell
    // what stood under the box.
    desk.BoxOpened = [&](const ScriptedDesktop::Box& b) {
      if (b.caption == "Nothing Armed")
        shownUnderBox = app->MainWindow()->Visible() && !app->MainWindow()->Minimized() &&
                        desk.Boxes[0].answer == IDOK;
    };
    TEventDialog& w = Launch(c.start, 60);
    // The hook refers to a local of this round and must not outlive it.
    desk.BoxOpened = nullptr;
    EXPECT_TRUE(noticeOpen) << c.name << ": the notice waits for its answer meanwhile";
    // As Start does: the record names the event armed, an empty line when none is.
    std::vector<std::vector<std::string>> started;
    for (const auto& r : LogRecords())
      if (!r.empty() && r[0] == "Tolvarek Started, Next Event;") started.push_back(r);
    // A launch with --start writes the record once even when it arms nothing; a plain one writes
    // none.
    EXPECT_EQ(started.size(), c.start ? 1u : 0u) << c.name;
    if (c.start) {
      // Splits at the first blank, which works because the commands in the table have none. "next
      // 09:30 12/22/26" has a digit after it, so the record names next; "calc" with two blanks has
      // another blank there, so the record's second line is empty.
      size_t blank = c.armed.find(' ');
      bool timed = c.armed[blank + 1] != ' ';
      EXPECT_EQ(started[0],
                (std::vector<std::string>{"Tolvarek Started, Next Event;",
                                          timed ? c.armed.substr(0, blank) : std::string()}))
          << c.name;
    }
    EXPECT_EQ(armedDuringNotice, c.armed) << c.name;
    EXPECT_EQ(w.Minimized(), c.minimized) << c.name;
    EXPECT_TRUE(w.Visible()) << c.name;
    std::vector<std::string> missed;
    for (const auto& r : LogRecords())
      if (r.size() >= 2 && r[0] == "Event Missed;") missed.push_back(r[1]);
    // Compared in order: the saved event comes first, then the list entries passed since.
    EXPECT_EQ(missed, c.missed) << c.name;
    auto boxes = desk.BoxesCaptioned("Nothing Armed");
    // Fatal, because boxes[0] is read next.
    ASSERT_EQ(boxes.size(), c.nothingArmed.empty() ? 0u : 1u) << c.name;
    if (!c.nothingArmed.empty()) {
      EXPECT_NE(boxes[0].text.find(c.nothingArmed), std::string::npos) << boxes[0].text;
      EXPECT_EQ(boxes[0].owner, &w);
      EXPECT_TRUE(shownUnderBox) << c.name << ": over the main window, after the notice";
    }
    // The armed fields are blank here as when nothing is armed; the text in the box tells the
    // waiting state apart. The name is compared as a std::string so that the letters count, not
    // the pointers.
    if (c.name == std::string("Recycle List with nothing left today waits for the change of day")) {
      EXPECT_EQ(w.CommandBox->GetText(), "WAITING FOR DAY CHANGE");
    }
    EndApp();
  }
}

// The counterpart of the 81-character cases above: 80 characters fit although they take 157 bytes,
// so a limit counted in bytes would cut or drop the command.
TEST_F(ArmedEventTest, ACommandOfEightyCharactersInManyBytesIsArmedAgainWhole) {
  const std::string command = LongCommand(80);
  ASSERT_EQ(Utf8Length(command), 80u);
  const std::string user = Options("WarnPreEvent=0\nWarnPostEvent=0\n");
  WriteFile(Ini(), user);
  StartApp();
  Arm(command, "10:00", "12/22/26");
  EndApp();
  // The options written back at the end of the run, then the event as typed.
  const std::string saved = ReadFile(Ini());
  const std::string armed = "\n" + Saved(command.c_str(), "10:00", "12/22/26");
  // Keeps the subtraction below from wrapping round when the file is shorter than the section.
  ASSERT_GT(saved.size(), armed.size());
  ASSERT_EQ(saved.substr(saved.size() - armed.size()), armed);
  desk.SetNow(At(9, 0));
  Launch(true, 1);
  EXPECT_EQ(Armed(), command + " 10:00 12/22/26");
  EXPECT_TRUE(desk.BoxesCaptioned("Nothing Armed").empty());
  // Launching again has to leave the whole file as it was, byte for byte.
  EXPECT_EQ(ReadFile(Ini()), saved) << "the kept event was dropped or cut";
  desk.AdvanceTo(At(10, 1));
  ASSERT_EQ(desk.Starts.size(), 1u);
  EXPECT_EQ(desk.Starts[0].command, command);
}

TEST_F(ArmedEventTest, ReArmedByStartIsCalledAtItsMinute) {
  WriteFile(Ini(), Options("WarnPreEvent=0\nWarnPostEvent=0\n"));
  StartApp();
  Arm("calc", "09:05", "");
  EndApp();
  desk.SetNow(At(9, 2));
  // Open from 09:02 to 09:12, so the call at 09:05 falls due under it.
  Launch(true, 600);  // the notice is still up at the minute
  desk.AdvanceTo(At(9, 20));
  ASSERT_EQ(desk.Starts.size(), 1u);
  // The exact moment, so a call held back until the notice closed would fail.
  EXPECT_EQ(desk.Starts[0].at, At(9, 5));
  EXPECT_EQ(desk.Starts[0].command, "calc");
}

// A second "tolvarek --start" while Tolvarek runs: the running copy arms as the first would.
TEST_F(ArmedEventTest, ASecondStartArmsTheRunningCopy) {
  struct Case {
    const char* name;
    std::string options, list;
    const char* byHand;    // armed by Start first, or nullptr
    // When set, the list's first entry is armed by hand and the request comes while its countdown
    // is open.
    bool duringCountdown;  // asked while the countdown of a call is open
    std::string armed;     // afterwards
    std::string named;     // the second line of "Tolvarek Started, Next Event;"
    bool minimized;
    bool nothingArmed;
  } cases[] = {
      {"no list: the event armed by hand, again", "", "", "calc", false, "calc 10:00 12/22/26",
       "calc", true, false},
      {"Call From List: the list's next entry", "RunList=1\n", "CmdList1==12/22/26  09:30  next\n",
       nullptr, false, "next 09:30 12/22/26", "next", true, false},
      {"nothing to arm: said over the main window, shown again", "", "", nullptr, false, "  ", "",
       false, true},
      {"during a countdown: once the call has returned, not the called minute again", "RunList=1\n",
       "CmdList1==12/22/26  09:01  first\nCmdList2==12/22/26  09:30  next\n", nullptr, true,
       "next 09:30 12/22/26", "next", true, false},
  };
  for (const Case& c : cases) {
    // Only the countdown case needs the warning before the call; elsewhere it would just add a
    // dialog.
    WriteFile(Ini(), Options(std::string("WarnPreEvent=") + (c.duringCountdown ? "1" : "0") +
                             "\nWarnPostEvent=0\nActLog=1\n" + c.options) +
                         "[cmdlist]\n" + c.list);
    std::filesystem::remove(Log());
    desk.SetNow(At(9, 0, 0));
    desk.Boxes.clear();
    desk.Starts.clear();
    desk.AlwaysAnswer("Nothing Armed", IDOK);
    bool shownUnderBox = false;
    desk.BoxOpened = [&](const ScriptedDesktop::Box& b) {
      if (b.caption == "Nothing Armed")
        shownUnderBox = app->MainWindow()->Visible() && !app->MainWindow()->Minimized();
    };
    TEventDialog& w = StartApp();
    if (c.byHand) Arm(c.byHand, "10:00", "12/22/26");
    if (c.duringCountdown) {
      w.UserPick(IdCommandBox, 0);
      w.UserPress(IdStart);
      bool asked = false;
      // Asks two seconds after the countdown opens. asked stays false both when the countdown
      // never opens and when the request is refused.
      desk.After(IdPendingDialog, 2, [&](TWindow&) { asked = app->StartRequested(); });
      desk.AdvanceTo(At(9, 1, 30));
      ASSERT_EQ(desk.Starts.size(), 1u) << c.name;
      ASSERT_TRUE(asked) << c.name << ": asked while the countdown was open";
      EXPECT_EQ(desk.Starts[0].command, "first") << c.name << ": the call keeps its own event";
    } else {
      // Minimized first, so the "Nothing Armed" case proves that the window is brought back before
      // the box opens.
      ShowWindow(&w, SW_SHOWMINIMIZED);
      // True also in the case that arms nothing: the result says the request was taken, not that
      // an event was armed.
      EXPECT_TRUE(app->StartRequested()) << c.name;
    }
    // In the countdown case this runs from 09:01:30 to 09:01:41, still within the called minute,
    // so arming the first entry again would show as a second start. The hook stays set until then
    // to catch a box opened meanwhile.
    desk.Advance(11);
    desk.BoxOpened = nullptr;
    EXPECT_EQ(Armed(), c.armed) << c.name;
    EXPECT_EQ(desk.Starts.size(), c.duringCountdown ? 1u : 0u) << c.name;
    std::vector<std::string> second;
    for (const auto& r : LogRecords())
      if (r.size() == 2 && r[0] == "Tolvarek Started, Next Event;") second.push_back(r[1]);
    ASSERT_FALSE(second.empty()) << c.name;
    // The last record is the request's own; arming by hand before it may have left an earlier one.
    EXPECT_EQ(second.back(), c.named) << c.name << ": " << LogMessages();
    EXPECT_EQ(w.Minimized(), c.minimized) << c.name;
    EXPECT_EQ(desk.BoxesCaptioned("Nothing Armed").size(), c.nothingArmed ? 1u : 0u) << c.name;
    if (c.nothingArmed) {
      EXPECT_TRUE(shownUnderBox) << c.name;
    }
    EndApp();
  }
}

}  // namespace

namespace {

// A settings file as the profile functions read it, and a run that changes
// nothing of it leaves it byte for byte; one that adds keys writes them with
// the file's own line ends.
TEST_F(ArmedEventTest, HandWrittenValuesAndLineEndsAreReadAsWrittenAndKept) {
  // The seven switches besides ClockFast. A file that has them all gives the run no key to add, so
  // it must come back unchanged; the CR and CR LF files lack them and get all seven, in this
  // order, at the end of [options].
  const std::string all =
      "Iconize=0\nRunList=0\nRecycleList=0\nWarnPreEvent=1\nWarnPostEvent=1\nUseSound=0\n"
      "ActLog=0\n";
  struct Case {
    const char* name;
    std::string before;
    // Filled only where keys are added, to show that the new lines end as the file's own do.
    std::string after;  // empty: before, byte for byte
    const char* armed;  // "" for nothing armed
    int clockFast;
  } cases[] = {
      {"a number in double quotes", "[options]\nClockFast = \"0\"\n" + all, "", "", 0},
      {"a number in single quotes", "[options]\nClockFast='0'\n" + all, "", "", 0},
      {"blanks around [armed] values",
       "[options]\nClockFast=1\n" + all +
           "\n[armed]\nEventCommand = calc \nEventTime = 23:00 \nEventDate =\t12/22/26 \n",
       "", "calc 23:00 12/22/26", 1},
      {"CR only",
       "[options]\rClockFast=0\r\r[armed]\rEventCommand=calc\rEventTime=23:00\rEventDate=12/22/"
       "26\r",
       "[options]\rClockFast=0\rIconize=0\rRunList=0\rRecycleList=0\rWarnPreEvent=1\r"
       "WarnPostEvent=1\rUseSound=0\rActLog=0\r\r[armed]\rEventCommand=calc\rEventTime=23:00\r"
       "EventDate=12/22/26\r",
       "calc 23:00 12/22/26", 0},
      {"CR LF", "; mine\r\n[options]\r\nClockFast=0\r\n",
       "; mine\r\n[options]\r\nClockFast=0\r\nIconize=0\r\nRunList=0\r\nRecycleList=0\r\n"
       "WarnPreEvent=1\r\nWarnPostEvent=1\r\nUseSound=0\r\nActLog=0\r\n",
       "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(Ini(), c.before);
    desk.Boxes.clear();
    // Queued only where the box is expected, as --start with neither a saved event nor a list mode
    // reports it.
    if (!*c.armed) desk.Answer("Nothing Armed", IDOK);
    TEventDialog& w = Launch(true, 1);
    EXPECT_EQ(app->Options().ClockFast, c.clockFast);
    if (*c.armed) {
      EXPECT_EQ(Armed(), c.armed);
      EXPECT_TRUE(desk.BoxesCaptioned("Nothing Armed").empty());
      desk.Answer("Event Armed", IDYES);  // leaving while armed asks first
    }
    w.UserEscape();
    EndApp();
    // Read after EndApp, since the options are written back at the end of the run.
    EXPECT_EQ(ReadFile(Ini()), c.after.empty() ? c.before : c.after);
  }
}

}  // namespace
