// The machine's sleep and the alarm that wakes it: what is written before
// sleep, the time slept through handled as soon as it wakes, and the wake
// alarm that follows the armed event.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/os/local_time.h"
#include "platform/os/wake_alarm.h"
#include "tests/support/app_fixture.h"

namespace {

// Records each moment asked for, none as nullopt.
class RecordingAlarm : public WakeAlarm {
 public:
  std::string refusal;
  std::vector<std::optional<LocalMillis>> held;
  std::string Refusal() override { return refusal; }
  void Hold(std::optional<LocalMillis> at) override {
    // Repeats of the moment already held are dropped, so the list shows changes and not calls:
    // none, none, 09:29, 09:29 is kept as none, 09:29. The empty check comes first because back()
    // needs an element, and it lets a first call with none be recorded.
    if (held.empty() || held.back() != at) held.push_back(at);
  }
};

class SleepTest : public AppTest {
 protected:
  // Set in the constructor so that the alarm is in place before a test calls StartApp. The
  // platform gets only a pointer; the fixture owns the alarm.
  SleepTest() { platform.wakeAlarm = &alarm; }
  static LocalMillis At(int hour, int minute, int second = 0) {
    return FromCivil(2026, 12, 22, hour, minute, second);
  }
  // Picks the missed and late records out of the log and joins their first two fields, as in
  // "Event Missed; calc". The size check guards rec[1] against shorter records.
  std::vector<std::string> MissRecords() const {
    std::vector<std::string> r;
    for (const auto& rec : LogRecords())
      if (rec.size() >= 2 && (rec[0] == "Event Missed;" || rec[0] == "Event Called Late;"))
        r.push_back(rec[0] + " " + rec[1]);
    return r;
  }
  RecordingAlarm alarm;
};

// The event is armed for 09:01, sleep begins at 09:00:30 and ends just after 09:20, so the call is
// 19 minutes late. With a limit of 0 it is only recorded as missed; with 30 it is recorded as
// missed and then called.
TEST_F(SleepTest, AMinuteSleptThroughIsHandledAtResumeWithoutWaitingForATick) {
  struct Case {
    const char* name;
    int lateLimit;
    std::vector<std::string> records;
    size_t starts;
  } cases[] = {
      {"no LateLimit: missed", 0, {"Event Missed; calc"}, 0},
      {"within LateLimit: called late", 30, {"Event Missed; calc", "Event Called Late; calc"}, 1},
  };
  for (const Case& c : cases) {
    WriteFile(Ini(), Options("WarnPreEvent=0\nWarnPostEvent=0\nActLog=1\nLateLimit=" +
                             std::to_string(c.lateLimit) + "\n"));
    // The log is removed for each case, or MissRecords would also return the records of the case
    // before.
    std::filesystem::remove(Log());
    desk.SetNow(At(9, 0));
    desk.Starts.clear();
    StartApp();
    Arm("calc", "09:01", "");
    desk.AdvanceTo(At(9, 0, 30));
    app->PrepareForSleep(true);
    std::string ini = ReadFile(Ini());
    EXPECT_NE(ini.find("EventCommand=calc\nEventTime=09:01\nEventDate=12/22/26\n"),
              std::string::npos)
        << c.name << ": the armed event is written before sleep:\n"
        << ini;
    // Asleep: the clock moves on and no timer fires.
    desk.SetNow(At(9, 20, 0) + 400);
    // SetNow moves the clock without running timers, unlike AdvanceTo. Nothing is recorded yet, so
    // whatever appears after PrepareForSleep(false) is the work of that call alone.
    EXPECT_TRUE(MissRecords().empty()) << c.name;
    app->PrepareForSleep(false);
    EXPECT_EQ(MissRecords(), c.records) << c.name;
    EXPECT_EQ(desk.Starts.size(), c.starts) << c.name;
    EndApp();
  }
}

TEST_F(SleepTest, TheWakeAlarmStandsAMinuteBeforeTheArmedMinuteOnlyWhenAsked) {
  for (int wake : {0, 1}) {
    WriteFile(
        Ini(),
        Options("WarnPreEvent=0\nWarnPostEvent=0\nWakeForEvent=" + std::to_string(wake) + "\n"));
    alarm.held.clear();
    desk.SetNow(At(9, 0));
    StartApp();
    Arm("calc", "09:30", "");
    // Arming again replaces the first event before its minute comes, so the alarm has to move from
    // 09:29 to 10:14, and only one start is expected at the end.
    Arm("calc", "10:15", "");
    std::vector<std::optional<LocalMillis>> expected;
    if (wake == 1) expected = {At(9, 29), At(10, 14)};
    // The moments of no alarm are left out here, so the check does not depend on whether the alarm
    // is released between two armings.
    std::vector<std::optional<LocalMillis>> armedHeld;
    for (const auto& h : alarm.held)
      if (h) armedHeld.push_back(h);
    EXPECT_EQ(armedHeld, expected) << "WakeForEvent=" << wake;
    // Called, and nothing comes after it: no alarm stays.
    desk.AdvanceTo(At(10, 15, 5));
    ASSERT_EQ(desk.Starts.size(), 1u);
    // With the option off the recorder may have been given nothing at all. That counts as no
    // alarm, and back() is not called on an empty list.
    std::optional<LocalMillis> last = alarm.held.empty() ? std::nullopt : alarm.held.back();
    EXPECT_EQ(last, std::nullopt) << "WakeForEvent=" << wake;
    desk.Starts.clear();
    EndApp();
  }
}

TEST_F(SleepTest, TheTrayItemKeepsTheOptionAndTheAlarmFollowsAtOnce) {
  WriteFile(Ini(), Options("WarnPreEvent=0\n"));
  desk.SetNow(At(9, 0));
  StartApp();
  Arm("calc", "09:30", "");
  EXPECT_EQ(app->WakeForEventState(), 0);
  // The event is already armed when the option changes, so the alarm must be set from the standing
  // event and not wait for the next arming. The file is read while the program still runs, which
  // shows that the setting is written at the change and not only at exit.
  app->SetWakeForEvent(true);
  EXPECT_EQ(app->WakeForEventState(), 1);
  ASSERT_FALSE(alarm.held.empty());
  EXPECT_EQ(alarm.held.back(), std::optional<LocalMillis>(At(9, 29)));
  EXPECT_NE(ReadFile(Ini()).find("WakeForEvent=1\n"), std::string::npos) << ReadFile(Ini());
  app->SetWakeForEvent(false);
  EXPECT_EQ(alarm.held.back(), std::nullopt);
  EXPECT_NE(ReadFile(Ini()).find("WakeForEvent=0\n"), std::string::npos) << ReadFile(Ini());
}

// Both ends of the range are tested by one second. The present moment is refused and the next
// second taken; the far end, 366 days or 31622400 seconds ahead, is still allowed and one second
// more is not.
TEST(WakeTime, TheHelperTakesOnlyATimeAheadAndWithinAYear) {
  const long long now = 1798761600;  // any moment
  struct Case {
    const char* name;
    long long at;
    bool allowed;
  } cases[] = {
      {"now", now, false},
      {"a second ago", now - 1, false},
      {"a second ahead", now + 1, true},
      {"a year ahead, leap day included", now + 366LL * 86400, true},
      {"past a year", now + 366LL * 86400 + 1, false},
  };
  for (const Case& c : cases) EXPECT_EQ(WakeTimeAllowed(c.at, now), c.allowed) << c.name;
}

}  // namespace
