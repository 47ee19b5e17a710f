// List lines that cannot be armed: outside the entry layout, a command too
// long, a time that is no time. None is ever armed; each is logged as skipped
// and the list goes on past it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/os/local_time.h"
#include "tests/support/app_fixture.h"
#include "ui/control_ids.h"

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
    EXPECT_EQ(desk.BoxesCaptioned("Invalid Command Line").size(), 2u) << c.name;
    EXPECT_EQ(desk.BoxesCaptioned("Invalid Time").size(), 1u) << c.name;
    EndApp();
  }
}

}  // namespace
