// Each call's output kept under output/, named in the log, listed in Recent.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "app/recent_print.h"
#include "call/call_report.h"
#include "call/recent_calls.h"
#include "call/recent_viewer.h"
#include "platform/os/call_output.h"
#include "platform/os/local_time.h"
#include "platform/window_system/viewer_window.h"
#include "tests/support/app_fixture.h"

namespace {

namespace fs = std::filesystem;
using Record = std::vector<std::string>;

class KeptOutputTest : public AppTest {
 protected:
  fs::path Output() const { return dir.Path() / "output"; }
  // Picks the second line of each two-line record of an ended program: command, exit status,
  // running time and, when output is kept, where it went.
  std::vector<std::string> Ended() const {
    std::vector<std::string> r;
    for (const Record& rec : LogRecords())
      if (rec.size() == 2 && rec[0] == "Event Program Ended;") r.push_back(rec[1]);
    return r;
  }
  // The files under output/ but the list, by name.
  std::vector<std::string> OutputFiles() const {
    // The folder must exist, or the iterator throws. Its order is unspecified, hence the sort
    // before names are compared.
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(Output()))
      if (e.path().filename() != "recent.list") names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  // Calls command for real at 09:01 and waits, generously, for its end to be logged.
  void CallForReal(const std::string& command) {
    platform.launcher = &SpawnLauncher();
    // With both warnings off, no advisory comes up that the test would have to answer.
    WriteFile(Ini(), Options("WarnPreEvent=0\nWarnPostEvent=0\nActLog=1\n"));
    desk.SetNow(2026, 12, 22, 9, 0, 0);
    StartApp();
    Arm(command, "09:01", "12/22/26");
    // The call starts at 09:01 and the desk's clock then stops at 09:02, so its end is logged as
    // "1 min 0 s" however short the real run was.
    desk.AdvanceTo(FromCivil(2026, 12, 22, 9, 2));
    // Up to a minute of real time. ProgramsEnded has to be called each time round, as it is what
    // lets the app take note of an end and log it.
    for (int i = 0; i < 6000 && Ended().empty(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      app->ProgramsEnded();
    }
  }
  // What "tolvarek --recent" prints for this settings folder.
  std::string Recent() const {
    // PrintRecent takes no folder, so the variable has to point to this one while it runs.
    ScopedEnv home("TOLVAREK_HOME", dir.Path().c_str());
    char* text = nullptr;
    size_t size = 0;
    std::FILE* out = ::open_memstream(&text, &size);
    EXPECT_EQ(PrintRecent(out), 0);
    // The buffer and its size are final only once the stream is closed; the buffer is then ours to
    // free.
    std::fclose(out);
    std::string printed(text, size);
    std::free(text);
    return printed;
  }
};

// Real program starts: run one at a time (see tests/CMakeLists.txt).
class RealOutputTest : public KeptOutputTest {};

TEST_F(RealOutputTest, AFailingCallsOutputIsKeptNamedListedAndNoticed) {
  const std::string command = "sh -c 'echo out; echo err >&2; exit 4'";
  CallForReal(command);
  // Built from the start's date and time and the program's name: 12/22/26 09:01:00 and sh.
  const std::string name = "20261222-090100-sh.out";
  ASSERT_EQ(OutputFiles(), std::vector<std::string>{name});
  // Both streams share one file, in the order they were written.
  EXPECT_EQ(ReadFile(Output() / name), "out\nerr\n");
  struct stat folder {
  }, file{};
  ASSERT_EQ(::stat(Output().c_str(), &folder), 0);
  ASSERT_EQ(::stat((Output() / name).c_str(), &file), 0);
  // The mask drops the file type bits that st_mode also holds. Folder and file are open to the
  // owner alone.
  EXPECT_EQ(folder.st_mode & 0777, 0700u);
  EXPECT_EQ(file.st_mode & 0777, 0600u);
  EXPECT_EQ(Ended(),
            std::vector<std::string>{command + " - Exit Status : 4 - 1 min 0 s - output/" + name});
  EXPECT_EQ(Recent(), "12/22/26 09:01  4  1 min 0 s  " + command + "\n");
  ASSERT_EQ(desk.Notices.size(), 1u);
  // The notice quotes the error stream only: "err" is there, "out" is not.
  EXPECT_EQ(desk.Notices[0], (std::pair<std::string, std::string>{"Program Failed - " + command,
                                                                  "Exit Status : 4\nerr"}));
  EXPECT_EQ(desk.NoticeOutputs, std::vector<fs::path>{Output() / name});
  // F6: the same line in the Recent viewer; Enter shows the output.
  desk.Keys("F6");
  TViewerWindow* recent = TViewerWindow::FindLines(*app, kRecentCaption);
  ASSERT_NE(recent, nullptr);
  ASSERT_EQ(recent->View().LineCount(), 1u);
  EXPECT_EQ(recent->View().Line(0), "12/22/26 09:01  4  1 min 0 s  " + command);
  desk.KeysTo(*recent, "Return");
  TViewerWindow* shown = TViewerWindow::Find(*app, Output() / name);
  ASSERT_NE(shown, nullptr) << "Enter opened no viewer of the output";
  ASSERT_EQ(shown->View().LineCount(), 2u);
  EXPECT_EQ(shown->View().Line(0), "out");
  EXPECT_EQ(shown->View().Line(1), "err");
}

TEST_F(RealOutputTest, OutputPastOneMebibyteIsCountedNotKept) {
  CallForReal("head -c 5242880 /dev/zero");
  const fs::path file = Output() / "20261222-090100-head.out";
  // 5242880 bytes are 5 MiB: the first MiB is kept, and the other 4 MiB (4u << 20 = 4194304) are
  // only counted in the closing line.
  const std::string expected = std::string(kOutputCap, '\0') + DroppedLine(4u << 20);
  // The count is written when the pipe closes, which a loaded machine may take a while to see.
  std::string kept;
  for (int i = 0; i < 3000 && (kept = ReadFile(file)).size() < expected.size(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(kept.size(), expected.size());
  // Compared inside EXPECT_TRUE, so a mismatch prints this message and not two strings of over a
  // MiB each.
  EXPECT_TRUE(kept == expected) << "the first MiB and the count, nothing else";
}

TEST_F(RealOutputTest, ACallThatPrintsNothingLeavesNoFileAndSaysSo) {
  CallForReal("true");
  // A file that stays empty does not remain, and the log says "no output" in place of its name.
  EXPECT_EQ(OutputFiles(), std::vector<std::string>{});
  EXPECT_EQ(Ended(), std::vector<std::string>{"true - Exit Status : 0 - 1 min 0 s - no output"});
  EXPECT_TRUE(desk.Notices.empty());
}

// The 101st call takes the first call's file, and only that: the user's own
// files and one that only looks like ours stay as they were.
TEST_F(KeptOutputTest, OnlyTheLastHundredCallsKeepTheirFiles) {
  WriteFile(Ini(), Options("WarnPreEvent=0\nWarnPostEvent=0\n"));
  fs::create_directories(Output());
  fs::permissions(Output(), fs::perms::owner_all);
  const std::string notes = "my notes\n", lookalike = "not made by this list\n";
  WriteFile(Output() / "notes.txt", notes);
  WriteFile(Output() / "20200101-000000-sh.out", lookalike);
  int calls = 0;
  // Plays the started program: it writes into the file that the call was handed, so the record in
  // Starts must exist before this runs. The result 40 is the number by which EndProgram names the
  // program later. Counting from 0, the second call writes "call 1".
  desk.StartResult = [&](const std::string&) {
    WriteFile(desk.Starts.back().output, "call " + std::to_string(calls++) + "\n");
    return 40u;
  };
  desk.SetNow(2026, 12, 22, 6, 59, 0);
  StartApp();
  std::vector<std::string> names;
  // One call a minute from 07:00 to 08:40, each ended before the next is armed, so that the number
  // 40 can be used again.
  for (int i = 0; i < 101; ++i) {
    LocalMillis at = FromCivil(2026, 12, 22, 7, 0) + i * 60000LL;
    CivilTime t = ToCivil(at);
    char time[8];
    std::snprintf(time, sizeof time, "%02d:%02d", t.hour, t.minute);
    Arm("sh -c 'echo'", time, "12/22/26");
    // Half a minute past the time: the call has been made, and the next minute is not reached.
    desk.AdvanceTo(at + 30000);
    ASSERT_EQ(desk.Starts.size(), static_cast<size_t>(i + 1)) << time;
    names.push_back(desk.Starts.back().output.filename().string());
    desk.EndProgram(40, false, 0);
  }
  // 101 calls were made, so the first name is left out; the hundred others and the user's two
  // files must remain.
  std::vector<std::string> kept(names.begin() + 1, names.end());
  kept.push_back("20200101-000000-sh.out");
  kept.push_back("notes.txt");
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(OutputFiles(), kept);
  EXPECT_EQ(ReadFile(Output() / names[1]), "call 1\n");
  EXPECT_EQ(ReadFile(Output() / "notes.txt"), notes);
  EXPECT_EQ(ReadFile(Output() / "20200101-000000-sh.out"), lookalike);
  std::vector<RecentCall> recent = ReadRecentCalls(RealFileSystem(), dir.Path());
  ASSERT_EQ(recent.size(), kRecentKept);
  // The list runs from the newest call to the oldest that is still kept, which is the second one
  // made.
  EXPECT_EQ(recent.front().file, "output/" + names.back());
  EXPECT_EQ(recent.back().file, "output/" + names[1]);
}

TEST_F(KeptOutputTest, KeepOutputZeroHandsTheProgramNoFile) {
  for (const char* keep : {"1", "0"}) {
    WriteFile(Ini(), Options(std::string("WarnPreEvent=0\nWarnPostEvent=0\nActLog=1\nKeepOutput=") +
                             keep + "\n"));
    fs::remove(Log());
    desk.Starts.clear();
    desk.SetNow(2026, 12, 22, 9, 0, 0);
    // No file is written here, so with KeepOutput on the log must say "no output".
    desk.StartResult = [](const std::string&) { return 41u; };
    StartApp();
    Arm("backup", "09:01", "12/22/26");
    // Five seconds after the call, hence the "5 s" in the log.
    desk.AdvanceTo(FromCivil(2026, 12, 22, 9, 1, 5));
    desk.EndProgram(41, false, 0);
    ASSERT_EQ(desk.Starts.size(), 1u) << keep;
    bool on = keep[0] == '1';
    // Turned off, the call gets an empty path, and the log line ends after the running time.
    EXPECT_EQ(desk.Starts[0].output.empty(), !on) << keep;
    if (on) {
      EXPECT_EQ(desk.Starts[0].output.parent_path(), Output());
    }
    EXPECT_EQ(Ended(), std::vector<std::string>{on ? "backup - Exit Status : 0 - 5 s - no output"
                                                   : "backup - Exit Status : 0 - 5 s"})
        << keep;
    EndApp();
  }
}

// Arming makes the folder, by Start or by --start at launch, so that the
// minute itself spends nothing on making it and syncing its making; without
// KeepOutput there is none.
TEST_F(KeptOutputTest, ArmingMakesTheOutputFolderBeforeTheMinute) {
  struct Way {
    const char* keep;
    bool launch;
  };
  for (Way way : {Way{"1", false}, Way{"1", true}, Way{"0", false}, Way{"0", true}}) {
    // The folder of the pass before would otherwise pass for one made by this arming.
    fs::remove_all(Output());
    // Only the launch way needs this section: --start arms from it, while the other way arms
    // through the window.
    std::string armed =
        way.launch ? "[armed]\nEventCommand=backup\nEventTime=09:01\nEventDate=12/22/26\n" : "";
    WriteFile(Ini(), Options(std::string("WarnPreEvent=0\nWarnPostEvent=0\nKeepOutput=") +
                             way.keep + "\n") +
                         armed);
    desk.SetNow(2026, 12, 22, 9, 0, 0);
    if (way.launch) {
      desk.Answer("Tolvarek 1.0", IDOK, 20);
      app = std::make_unique<TEventApp>("Tolvarek", SW_SHOWNORMAL, platform, TEventDialog::Make);
      // Set before Start, because arming at launch happens inside it.
      app->Options().LaunchStart = true;
      ASSERT_TRUE(app->Start());
    } else {
      StartApp();
      Arm("backup", "09:01", "12/22/26");
    }
    // Nothing has been called yet at 09:00, so a folder found next can only come from the arming.
    EXPECT_TRUE(desk.Starts.empty()) << way.keep << way.launch;
    EXPECT_EQ(fs::is_directory(Output()), way.keep[0] == '1') << way.keep << way.launch;
    EndApp();
  }
}

// The viewer's marked line is the call opened: by arrows and Enter, or a double click.
TEST_F(KeptOutputTest, TheRecentViewerOpensTheMarkedCallsOutput) {
  // Newest first, as the viewer shows them. The number is the running time in seconds, with -1 for
  // none, and the empty path of the last one marks a call without output.
  std::vector<RecentCall> calls = {
      {"20261222-090300-c", "12/22/26 09:03", "0", 1, "output/20261222-090300-c.out", "c"},
      {"20261222-090200-b", "12/22/26 09:02", "1", 2, "output/20261222-090200-b.out", "b"},
      {"20261222-090100-a", "12/22/26 09:01", "File Not found.", -1, "", "a"},
  };
  fs::create_directories(Output());
  WriteFile(dir.Path() / kRecentFile, RecentListText(calls));
  WriteFile(Output() / "20261222-090300-c.out", "from c\n");
  WriteFile(Output() / "20261222-090200-b.out", "from b\n");
  // The box for a call without output has the viewer's caption, so this answers it when it comes
  // at the end of the test.
  desk.AlwaysAnswer(kRecentCaption, IDOK);
  TEventDialog& w = StartApp();
  w.UserF6();
  TViewerWindow* v = TViewerWindow::FindLines(*app, kRecentCaption);
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->View().Picked(), 0u) << "the newest is marked first";
  // Down moves the mark from c to b, and Return opens b's file.
  desk.KeysTo(*v, "Down Return");
  TViewerWindow* b = TViewerWindow::Find(*app, Output() / "20261222-090200-b.out");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->View().Line(0), "from b");
  b->ShutDownWindow();
  // Row 0 is c, although the mark stood on b: the double click marks and opens in one step.
  v->UserClickRow(kViewerText, 0, true);
  EXPECT_NE(TViewerWindow::Find(*app, Output() / "20261222-090300-c.out"), nullptr);
  // A call that left nothing says so.
  desk.Boxes.clear();
  // End goes to the last line, a, whose path is empty, so a box comes up and no viewer.
  desk.KeysTo(*v, "End Return");
  ASSERT_EQ(desk.BoxesCaptioned(kRecentCaption).size(), 1u);
  EXPECT_EQ(desk.BoxesCaptioned(kRecentCaption)[0].text, "This call left no output.");
}

TEST(LastErrorLinesTest, TheNoticeShowsTheLastLinesReadably) {
  // The ellipsis counts towards the 200 characters. 150 x, a line end and 100 y make 251, so 98 x,
  // the line end and 100 y stay: 199 and the ellipsis. Empty lines do not count among the three,
  // and a CR before the line end goes.
  struct Case {
    const char* name;
    std::string tail, shown;
  } cases[] = {
      {"nothing", "", ""},
      {"one line", "disk full\n", "disk full"},
      {"the last three that hold anything", "a\nb\n\nc\r\nd\n\n", "b\nc\nd"},
      {"no line end at the end", "first\nsecond", "first\nsecond"},
      {"control characters written out", "\x1b]0;title\x07\n", "^[]0;title^G"},
      {"past 200 characters the beginning goes",
       std::string(150, 'x') + "\n" + std::string(100, 'y'),
       "\u2026" + std::string(98, 'x') + "\n" + std::string(100, 'y')},
      {"cut between characters, not inside one", "\u00e9" + std::string(250, 'z'),
       "\u2026" + std::string(199, 'z')},
  };
  for (const Case& c : cases) EXPECT_EQ(LastErrorLines(c.tail), c.shown) << c.name;
}

TEST(RecentCallsTest, TheListReadsBackWhatWasWrittenAndPrintsALineACall) {
  // The commands hold a tab, a real line end, and a backslash followed by n. The last two must not
  // be confused when the list, which has a line for each call, is read back.
  std::vector<RecentCall> calls = {
      {"20261222-090500-x", "12/22/26 09:05", "running", -1, "output/20261222-090500-x.out",
       "x\targ\nnext"},
      {"20261222-090300-sh", "12/22/26 09:03", "signal 9", 3725, "", "sh -c 'sleep 9'"},
      {"20261222-090100-nope", "12/22/26 09:01", "File Not found.", -1, "", "nope \\n"},
  };
  EXPECT_EQ(ParseRecentList(RecentListText(calls)), calls);
  // For display a line end becomes ^J while a tab stays. 3725 s is 1 h 2 min 5 s, and the seconds
  // are left out once there are hours; -1 is shown as a dash.
  EXPECT_EQ(RecentLines(calls), (std::vector<std::string>{
                                    "12/22/26 09:05  running  -  x\targ^Jnext",
                                    "12/22/26 09:03  signal 9  1 h 2 min  sh -c 'sleep 9'",
                                    "12/22/26 09:01  File Not found.  -  nope \\n",
                                }));
  EXPECT_EQ(RecentLines({}), std::vector<std::string>{"No program has been called yet."});
  // A torn last line is passed over, the rest is read.
  std::string torn = RecentListText(calls);
  // Cuts 20 characters off the end, which damages only the third record, so two are left.
  torn.resize(torn.size() - 20);
  EXPECT_EQ(ParseRecentList(torn).size(), 2u);
}

}  // namespace
