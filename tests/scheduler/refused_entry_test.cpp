// List lines that cannot be armed: outside the entry layout, a command too
// long, a time that is no time. None is ever armed; each is logged as skipped
// and the list goes on past it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/os/local_time.h"
#include "scheduler/event_clock.h"
#include "scheduler/upcoming.h"
#include "templates/control_ids.h"
#include "tests/support/app_fixture.h"

namespace {

class RefusedEntryTest : public AppTest {
 protected:
  // The second line of each "Event Skipped;" record.
  std::vector<std::string> Skipped() const {
    std::vector<std::string> r;
    for (const auto& rec : LogRecords())
      if (rec.size() >= 2 && rec[0] == "Event Skipped;") r.push_back(rec[1]);
    return r;
  }
  std::vector<std::string> StartedCommands() const {
    std::vector<std::string> r;
    for (const auto& s : desk.Starts) r.push_back(s.command);
    return r;
  }
  void PickAndStart(const std::string& containing) {
    TEventDialog& w = Main();
    for (int i = 0; i < w.CommandBox->GetCount(); ++i)
      if (w.CommandBox->Item(i)->find(containing) != std::string::npos) {
        w.UserPick(IdCommandBox, i);
        break;
      }
    w.UserPress(IdStart);
  }
  // Starts as "tolvarek --start" would; the first tick arms while the start-up
  // notice is still up.
  void LaunchToArm() {
    desk.Answer("Tolvarek 1.0", IDOK, 20);
    app = std::make_unique<TEventApp>("Tolvarek", SW_SHOWNORMAL, platform, TEventDialog::Make);
    app->Options().LaunchStart = true;
    if (!app->Start()) throw std::runtime_error("the program did not start");
  }
};

const std::string kLong = std::string(81, 'x');

// Start on a hand-edited line outside the layout: refused, logged, nothing armed.
TEST_F(RefusedEntryTest, StartOnALineOutsideTheLayoutArmsNothing) {
  struct Case {
    const char* name;
    std::string line;
    const char* warning;
  } cases[] = {
      {"single blanks", "=12/25/26 09:45 gzip -d notes.txt.gz", "Invalid Command Line"},
      {"no command", "+00/00/00  09:45  ", "Invalid Command Line"},
      {"a cut line", "=12/25/26  09:4", "Invalid Command Line"},
      {"a command of 81 characters", "=12/25/26  09:45  " + kLong, "Invalid Command Line"},
      {"a time that is no time", "=12/25/26  09:61  gzip", "Invalid Time"},
  };
  for (const Case& c : cases) {
    WriteFile(Ini(), Options("ActLog=1\n") + List({c.line}));
    std::filesystem::remove(Log());
    desk.Boxes.clear();
    desk.AlwaysAnswer(c.warning, IDOK);
    StartApp();
    PickAndStart(c.line.substr(0, 9));
    EXPECT_EQ(desk.BoxesCaptioned(c.warning).size(), 1u) << c.name;
    EXPECT_STREQ(app->EventTime, "") << c.name << ": nothing armed";
    EXPECT_STREQ(app->EventCommand, "") << c.name;
    EXPECT_EQ(Skipped(), std::vector<std::string>{c.line}) << c.name;
    desk.Advance(3 * 24 * 3600);
    EXPECT_TRUE(desk.Starts.empty()) << c.name;
    EndApp();
    // The options are written back at the end; the list section stays byte for byte.
    std::string after = ReadFile(Ini());
    EXPECT_EQ(after.substr(after.find("[cmdlist]")), List({c.line})) << c.name;
  }
}

// The list goes on past a line it cannot arm, in both list modes.
TEST_F(RefusedEntryTest, ARefusedEntryDoesNotStopTheList) {
  struct Case {
    const char* name;
    std::string options;
    char prefix;
    const char* date;
  } cases[] = {
      {"Call From List", "RunList=1\n", '=', "12/22/26"},
      {"Recycle List", "RecycleList=1\n", '+', "00/00/00"},
  };
  for (const Case& c : cases) {
    auto entry = [&](const std::string& time, const std::string& command) {
      return std::string(1, c.prefix) + c.date + "  " + time + "  " + command;
    };
    const std::string tooLong = entry("09:02", kLong), badTime = entry("09:61", "bad"),
                      loose = std::string(1, c.prefix) + c.date + " 09:03 gzip -d n.gz";
    std::vector<std::string> list{entry("09:01", "a"), tooLong, loose,
                                  entry("09:04", "c"), badTime, entry("10:00", "d")};
    WriteFile(Ini(),
              Options("WarnPreEvent=0\nWarnPostEvent=0\nActLog=1\n" + c.options) + List(list));
    std::filesystem::remove(Log());
    desk.SetNow(2026, 12, 22, 9, 0, 0);
    desk.Starts.clear();
    desk.Boxes.clear();
    desk.Notices.clear();
    desk.AlwaysAnswer("Invalid Command Line", IDOK);
    desk.AlwaysAnswer("Invalid Time", IDOK);
    desk.AlwaysAnswer("Event List Exhausted", IDOK);
    StartApp();
    PickAndStart("  a");
    ASSERT_STREQ(app->EventCommand, "a") << c.name;
    desk.AdvanceTo(FromCivil(2026, 12, 22, 10, 30));
    EXPECT_EQ(StartedCommands(), (std::vector<std::string>{"a", "c", "d"})) << c.name;
    // In the order their turns came: by the time each shows at offset 11.
    EXPECT_EQ(Skipped(), (std::vector<std::string>{tooLong, badTime, loose})) << c.name;
    // Told in a notice each, with the readers' reason; no box waits for an answer.
    std::vector<std::string> told;
    for (const auto& [summary, body] : desk.Notices)
      if (summary == "Event Skipped") told.push_back(body.substr(body.find('\n') + 1, 12));
    EXPECT_EQ(told, (std::vector<std::string>{"Invalid Comm", "Invalid Time", "Invalid Comm"}))
        << c.name;
    EXPECT_TRUE(desk.BoxesCaptioned("Invalid Command Line").empty()) << c.name;
    EXPECT_TRUE(desk.BoxesCaptioned("Invalid Time").empty()) << c.name;
    EndApp();
  }
}

// With nobody there to answer a box: lines that cannot be armed before the
// day's one good entry are skipped at once and the good one runs, as --upcoming
// lists it, however the list came to them.
TEST_F(RefusedEntryTest, BadLinesNeverHoldTheDaysJob) {
  struct Mode {
    const char* name;
    std::string options;
    char prefix;
    const char* date;
  } modes[] = {
      {"Recycle List", "RecycleList=1\n", '+', "00/00/00"},
      {"Call From List", "RunList=1\n", '=', "12/22/26"},
  };
  for (const Mode& m : modes) {
    for (bool launched : {true, false}) {
      std::string name = std::string(m.name) + (launched ? ", --start" : ", after a call");
      const std::string head = std::string(1, m.prefix) + m.date;
      const std::vector<std::string> bad{
          head + "  09:05gzip -d n.gz",  // no blank between time and command
          head + "\t 09:06  tab after the date", head + "  09:07 \ttab before the command",
          head + "  09:08  ",  // no command
      };
      std::vector<std::string> list{head + "  08:55  first"};
      list.insert(list.end(), bad.begin(), bad.end());
      list.push_back(head + "  09:30  good");
      std::sort(list.begin(), list.end());
      WriteFile(Ini(),
                Options("WarnPreEvent=0\nWarnPostEvent=0\nActLog=1\n" + m.options) + List(list));
      std::filesystem::remove(Log());
      desk.SetNow(2026, 12, 22, 8, launched ? 57 : 50, 0);
      desk.Starts.clear();
      desk.Boxes.clear();
      desk.Notices.clear();
      // Only what follows the day's last call is answered; a reader's warning
      // has no answer and would hold the test as it holds the day.
      desk.AlwaysAnswer("Event List Exhausted", IDOK);
      if (launched) {
        LaunchToArm();
      } else {
        StartApp();
        PickAndStart("  first");
      }
      // What Upcoming lists once armed, today's part: the bad lines are not in it.
      std::vector<std::string> listed;
      for (const UpcomingCall& c : Main().Clock().UpcomingCalls(20))
        if (c.date == "12/22/26") listed.push_back("12/22 " + c.time + " " + c.command);
      std::vector<std::string> expected{"12/22 09:30 good"};
      if (!launched) expected.insert(expected.begin(), "12/22 08:55 first");
      ASSERT_EQ(listed, expected) << name;
      desk.AdvanceTo(FromCivil(2026, 12, 22, 9, 31));
      EXPECT_EQ(StartedByMinute(), listed) << name;
      for (const char* warning : {"Invalid Command Line", "Invalid Date", "Invalid Time"})
        EXPECT_TRUE(desk.BoxesCaptioned(warning).empty()) << name << ": " << warning;
      // Sorted as the list keeps them; each once.
      std::vector<std::string> skipped = Skipped();
      std::sort(skipped.begin(), skipped.end());
      std::vector<std::string> sortedBad = bad;
      std::sort(sortedBad.begin(), sortedBad.end());
      EXPECT_EQ(skipped, sortedBad) << name;
      size_t told = 0;
      for (const auto& n : desk.Notices) told += n.first == "Event Skipped";
      EXPECT_EQ(told, bad.size()) << name;
      EndApp();
    }
  }
}

}  // namespace
