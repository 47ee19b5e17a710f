// How a started program ended: logged by the main loop, and a notice when it failed.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/os/local_time.h"
#include "templates/control_ids.h"
#include "tests/support/app_fixture.h"

namespace {

using Record = std::vector<std::string>;
using Notice = std::pair<std::string, std::string>;

// Holds the log filter for both suites here, since RealProgramEndTest inherits it.
class ProgramEndTest : public AppTest {
 protected:
  // Records "Event Program Ended;", each as its second line.
  std::vector<std::string> Ended() const {
    std::vector<std::string> r;
    // The size is tested first, so rec[1] is there to be read. Records with other headings are
    // skipped and the log's order is kept, so comparing the result also checks the order of the
    // ends.
    for (const Record& rec : LogRecords())
      if (rec.size() == 2 && rec[0] == "Event Program Ended;") r.push_back(rec[1]);
    return r;
  }
};

TEST_F(ProgramEndTest, EachEndIsLoggedAndAFailureIsNoticed) {
  struct End {
    // Added to 40 below, this gives the number that StartResult handed to that start.
    int start;  // which start, 0 first
    bool signaled;
    int number;
  };
  struct Case {
    const char* name;
    const char* options;
    // In the order they are reported, which need not be the order of the starts.
    std::vector<End> ends;
    std::vector<std::string> logged;
    std::vector<Notice> notices;
  } cases[] = {
      {"exit status 0",
       "ActLog=1\n",
       {{0, false, 0}},
       {"first - Exit Status : 0 - 1 min 30 s - no output"},
       {}},
      {"exit status 3",
       "ActLog=1\n",
       {{0, false, 3}},
       {"first - Exit Status : 3 - 1 min 30 s - no output"},
       {{"Program Failed - first", "Exit Status : 3"}}},
      {"ended by signal 9",
       "ActLog=1\n",
       {{0, true, 9}},
       {"first - Ended by Signal : 9 - 1 min 30 s - no output"},
       {{"Program Failed - first", "Ended by Signal : 9"}}},
      {"no log: the notice all the same",
       "ActLog=0\n",
       {{0, false, 1}},
       {},
       {{"Program Failed - first", "Exit Status : 1"}}},
      {"the second ends first, each named by its own command",
       "ActLog=1\n",
       {{1, false, 0}, {0, true, 15}},
       {"second - Exit Status : 0 - 30 s - no output",
        "first - Ended by Signal : 15 - 1 min 30 s - no output"},
       {{"Program Failed - first", "Ended by Signal : 15"}}},
      {"one end is told once",
       "ActLog=1\n",
       {{0, false, 0}, {0, false, 0}},
       {"first - Exit Status : 0 - 1 min 30 s - no output"},
       {}},
  };
  for (const Case& c : cases) {
    WriteFile(Ini(), Options(std::string("WarnPreEvent=0\nWarnPostEvent=0\n") + c.options));
    // The cases share one fixture, so the log and the notices are emptied first; otherwise an
    // earlier case's lines would count here.
    std::filesystem::remove(Log());
    desk.SetNow(2026, 12, 22, 9, 0, 0);
    desk.Notices.clear();
    // The lambda holds next by reference: the first start gets 40 and the second 41. Each round
    // begins at 40 again, which keeps the numbers in step with the ends sent below.
    unsigned next = 40;
    desk.StartResult = [&](const std::string&) { return next++; };
    StartApp();
    Arm("first", "09:01", "12/22/26");
    // The first program, started at 09:01, has run 1 min 30 s when the ends come at 09:02:30; the
    // second, started at 09:02, has run 30 s.
    desk.AdvanceTo(FromCivil(2026, 12, 22, 9, 1, 30));
    Arm("second", "09:02", "12/22/26");
    desk.AdvanceTo(FromCivil(2026, 12, 22, 9, 2, 30));
    ASSERT_EQ(desk.Starts.size(), 2u) << c.name;
    // Not ours: nothing is said of it.
    desk.EndProgram(999, false, 4);
    // The last case sends 40 twice and expects one record, so a second end for the same number
    // must add nothing.
    for (const End& e : c.ends)
      desk.EndProgram(40 + static_cast<unsigned>(e.start), e.signaled, e.number);
    EXPECT_EQ(Ended(), c.logged) << c.name;
    EXPECT_EQ(desk.Notices, c.notices) << c.name;
    // The ASSERT_EQ above wants exactly two starts, so none may carry over into the next case.
    desk.Starts.clear();
    EndApp();
  }
}

// A program that ends while its advisory is still open is told of then, after the success.
TEST_F(ProgramEndTest, AnEndDuringTheAdvisoryComesAfterTheSuccess) {
  WriteFile(Ini(), Options("WarnPreEvent=0\nWarnPostEvent=1\nActLog=1\n"));
  desk.SetNow(2026, 12, 22, 9, 0, 0);
  desk.StartResult = [](const std::string&) { return 77u; };
  // The end is sent from inside the open dialog, and 77 must be the number StartResult returns.
  // The 1 here agrees with the run time of 1 s expected in the log.
  desk.After(IdAdvisoryDialog, 1, [&](TWindow&) { desk.EndProgram(77, false, 2); });
  StartApp();
  Arm("sh -c 'exit 2'", "09:01", "12/22/26");
  desk.AdvanceTo(FromCivil(2026, 12, 22, 9, 2));
  std::vector<Record> records = LogRecords();
  // With fewer than two records, size() - 2 would wrap round to a huge index, so the test stops
  // here instead.
  ASSERT_GE(records.size(), 2u);
  EXPECT_EQ(records[records.size() - 2],
            (Record{"Event Call Successful", "sh -c 'exit 2' - Called at : 09:01"}));
  EXPECT_EQ(records.back(),
            (Record{"Event Program Ended;", "sh -c 'exit 2' - Exit Status : 2 - 1 s - no output"}));
}

class RealProgramEndTest : public ProgramEndTest {};

// The reaper's status of a real start reaches the log through the main loop.
TEST_F(RealProgramEndTest, TheExitStatusOfARealCallIsLogged) {
  platform.launcher = &SpawnLauncher();  // the real program start
  WriteFile(Ini(), Options("WarnPreEvent=0\nWarnPostEvent=0\nActLog=1\n"));
  desk.SetNow(2026, 12, 22, 9, 0, 0);
  StartApp();
  Arm("sh -c 'exit 3'", "09:01", "12/22/26");
  desk.AdvanceTo(FromCivil(2026, 12, 22, 9, 2));
  ASSERT_EQ(LogRecords().back()[0], "Event Call Successful");
  // The loop takes what the reaper thread posted; a loaded machine may take a while.
  for (int i = 0; i < 3000 && Ended().empty(); ++i) {
    // 3000 rounds of 10 ms bound the wait at roughly 30 s, and the loop leaves as soon as a record
    // appears.
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    app->ProgramsEnded();
  }
  // The run time follows the desk's clock, 09:01 to 09:02, and not the real time spent sleeping
  // above.
  EXPECT_EQ(Ended(),
            (std::vector<std::string>{"sh -c 'exit 3' - Exit Status : 3 - 1 min 0 s - no output"}));
  EXPECT_EQ(desk.Notices,
            (std::vector<Notice>{{"Program Failed - sh -c 'exit 3'", "Exit Status : 3"}}));
}

}  // namespace
