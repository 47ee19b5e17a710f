// Late calls after a gap come one at a time, in time order, with one countdown.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/os/local_time.h"
#include "templates/control_ids.h"
#include "tests/support/app_fixture.h"

namespace {

class LateQueueTest : public AppTest {
 protected:
  static LocalMillis At(int hour, int minute, int second = 0) {
    return FromCivil(2026, 12, 22, hour, minute, second);
  }
  // count dated entries, one a minute from 09:01, with commands c01, c02 ...
  static std::vector<std::string> Entries(int count) {
    std::vector<std::string> list;
    for (int i = 1; i <= count; ++i) {
      char entry[40];
      std::snprintf(entry, sizeof entry, "=12/22/26  09:%02d  c%02d", i, i);
      list.push_back(entry);
    }
    return list;
  }
  // Programs that end seconds after they start, on the scripted clock.
  void ProgramsRunFor(double seconds) {
    desk.StartResult = [this, seconds](const std::string&) {
      unsigned handle = next_++;
      desk.At(desk.Now() + static_cast<LocalMillis>(seconds * 1000),
              [this, handle] { desk.EndProgram(handle, false, 0); });
      return handle;
    };
  }
  // Arms the first entry and lets the clock stand still over all their minutes.
  void MissAllFrom(LocalMillis resume) {
    TEventDialog& w = StartApp();
    w.UserPick(IdCommandBox, 0);
    w.UserPress(IdStart);
    ASSERT_STREQ(app->EventCommand, "c01");
    desk.AdvanceTo(At(9, 0, 59));
    desk.SetNow(resume);
  }
  size_t OpenCount(int templateId) const {
    size_t n = 0;
    for (const std::string& t : desk.Trace) n += t == "open " + std::to_string(templateId);
    return n;
  }
  unsigned next_ = 100;
};

TEST_F(LateQueueTest, TwentyLateCallsOfAOneSecondProgramStartOneAfterAnother) {
  WriteFile(
      Ini(),
      Options("WarnPreEvent=1\nWarnPostEvent=0\nActLog=1\nRunList=1\nLateLimit=60\nMaxList=30\n") +
          List(Entries(20)));
  desk.SetNow(At(9, 0));
  desk.AlwaysAnswer("Event List Exhausted", IDOK);
  ProgramsRunFor(1);
  MissAllFrom(At(9, 30));
  desk.Advance(120);
  ASSERT_EQ(desk.Starts.size(), 20u) << LogMessages();
  for (size_t i = 0; i < desk.Starts.size(); ++i) {
    char command[24];
    std::snprintf(command, sizeof command, "c%02zu", i + 1);
    EXPECT_EQ(desk.Starts[i].command, command) << "in time order";
    if (i == 0) continue;
    LocalMillis apart = desk.Starts[i].at - desk.Starts[i - 1].at;
    // Not before the one before has ended, and within a second of its end.
    EXPECT_GE(apart, 900) << command;
    EXPECT_LE(apart, 2000) << command;
  }
  EXPECT_EQ(OpenCount(IdPendingDialog), 1u) << "one countdown for the queue";
  std::vector<std::string> records, expected;
  for (const auto& rec : LogRecords())
    if (rec.size() == 2 && (rec[0] == "Event Missed;" || rec[0] == "Event Called Late;"))
      records.push_back(rec[0] + " " + rec[1]);
  for (const std::string& e : Entries(20)) {
    expected.push_back("Event Missed; " + e.substr(18));
    expected.push_back("Event Called Late; " + e.substr(18));
  }
  EXPECT_EQ(records, expected);
  // The list's exhaustion is told after its last late call.
  auto exhausted = desk.BoxesCaptioned("Event List Exhausted");
  ASSERT_EQ(exhausted.size(), 1u);
  EXPECT_GE(exhausted[0].at, desk.Starts.back().at);
}

// Cancel on the queue's one countdown calls none of them; each is on record.
TEST_F(LateQueueTest, CancelOnTheCountdownCancelsTheQueue) {
  WriteFile(
      Ini(),
      Options("WarnPreEvent=1\nWarnPostEvent=0\nActLog=1\nRunList=1\nLateLimit=60\nMaxList=30\n") +
          List(Entries(3)));
  desk.SetNow(At(9, 0));
  desk.AlwaysAnswer("Event List Exhausted", IDOK);
  desk.AlwaysAnswer("Event Call", IDOK);
  ProgramsRunFor(1);
  desk.PressAfter(IdPendingDialog, 2, IdPendingCancel);
  MissAllFrom(At(9, 10));
  desk.Advance(300);
  EXPECT_TRUE(desk.Starts.empty());
  std::vector<std::string> canceled;
  for (const auto& rec : LogRecords())
    if (rec.size() == 2 && rec[0] == "Event Call Canceled by User.") canceled.push_back(rec[1]);
  EXPECT_EQ(canceled, (std::vector<std::string>{"c01", "c02", "c03"}));
}

}  // namespace
