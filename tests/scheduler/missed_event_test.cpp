// Time the program did not see: gaps between ticks, clock steps, the
// daylight-saving gap, and calls that return after midnight.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <optional>

#include "platform/os/local_time.h"
#include "scheduler/event_clock.h"
#include "scheduler/upcoming.h"
#include "templates/control_ids.h"
#include "tests/support/app_fixture.h"

namespace {

// Runs the whole program against a simulated desktop whose clock the tests move, and checks what
// it does about times it did not see. SetNow jumps the clock with nothing in between, while
// Advance and AdvanceTo let time pass, so a gap is made by stopping just short of a due minute and
// jumping over it. The tests are mostly tables of cases: each case writes the ini, removes the
// log, sets the clock, starts the app, arms an event, moves the clock, and compares log records,
// program starts and boxes. The desk outlives a case, so whatever a case counts has to be cleared
// first, and EndApp has to close the case before the next StartApp.
class MissedEventTest : public AppTest {
 protected:
  // Gives "MM/DD HH:MM:SS" without the year, so At(9, 1, 0, 23) becomes "12/23 09:01:00". Times a
  // year apart look the same in this form.
  static std::string When(LocalMillis t) {
    CivilTime c = ToCivil(t);
    char when[32];
    std::snprintf(when, sizeof when, "%02d/%02d %02d:%02d:%02d", c.month, c.day, c.hour, c.minute,
                  c.second);
    return when;
  }
  // The records about missed and late events: "Event Missed; a" ...
  std::vector<std::string> MissRecords() const {
    std::vector<std::string> r;
    // The size is tested first because the second field is read too. The first field already
    // carries its semicolon, so joining with a space gives "Event Missed; calc". Records of other
    // kinds are dropped and the log's order is kept, which lets tests compare the order of events
    // as well.
    for (const auto& rec : LogRecords())
      if (rec.size() >= 2 && (rec[0] == "Event Missed;" || rec[0] == "Event Called Late;"))
        r.push_back(rec[0] + " " + rec[1]);
    return r;
  }
  // A time in December 2026, on Tuesday the 22nd unless a day is given. The result is in
  // milliseconds, so At(9, 2) + 500 is half a second past 09:02.
  static LocalMillis At(int hour, int minute, int second = 0, int day = 22) {
    return FromCivil(2026, 12, day, hour, minute, second);
  }
};

// The event is due at 09:01 and the clock jumps from 09:00:59 to the resume time, so no tick ever
// falls inside that minute.
TEST_F(MissedEventTest, AnArmedMinuteThatPassesUnseen) {
  struct Case {
    const char* name;
    // In minutes, with 0 meaning that nothing is called late. Lateness counts in whole minutes of
    // the clock: resuming at 09:04:30 is 3 minutes after 09:01, so a limit of 3 still calls and a
    // limit of 2 does not. The step to 10:01:10 is 60 minutes late and fails a limit of 30.
    int lateLimit;
    LocalMillis resume;  // the first moment seen after the gap
    bool called;
  } cases[] = {
      {"suspended over the minute, no LateLimit", 0, At(9, 2) + 500, false},
      {"suspended, inside LateLimit", 5, At(9, 4, 30), true},
      {"suspended, exactly at LateLimit", 3, At(9, 4, 30), true},
      {"suspended, past LateLimit", 2, At(9, 4, 30), false},
      {"clock stepped forward an hour, no LateLimit", 0, At(10, 1, 10), false},
      {"clock stepped forward an hour, past LateLimit", 30, At(10, 1, 10), false},
  };
  for (const Case& c : cases) {
    WriteFile(Ini(),
              Options("WarnPreEvent=0\nActLog=1\nLateLimit=" + std::to_string(c.lateLimit) + "\n"));
    // Without this the records of the case before would still be in the log, and MissRecords would
    // return them along with the new ones.
    std::filesystem::remove(Log());
    desk.SetNow(At(9, 0));
    desk.Starts.clear();
    desk.Boxes.clear();
    desk.Notices.clear();
    desk.Answer("Event Missed", IDOK);
    std::string details;
    desk.After(IdAdvisoryDialog, 1,
               [&](TWindow& w) { details = w.Control<TStatic>(IdAdvisoryDetails)->GetText(); });
    StartApp();
    Arm("calc", "09:01", "");
    desk.AdvanceTo(At(9, 0, 59));
    // A jump, not an advance: AdvanceTo would let 09:01 tick and the event would be called on
    // time.
    desk.SetNow(c.resume);
    desk.Advance(60);
    ASSERT_EQ(desk.Starts.size(), c.called ? 1u : 0u) << c.name;
    if (c.called) {
      // The late call has to come within a second of the clock's return. Waiting for the next full
      // minute would put it 30 seconds later, at 09:05:00.
      EXPECT_LT(desk.Starts[0].at - c.resume, 1000) << "at the first tick";
      EXPECT_EQ(MissRecords(),
                (std::vector<std::string>{"Event Missed; calc", "Event Called Late; calc"}));
      // The text names the minute of the call, not the due time. Both cases that call resume at
      // 09:04:30, which is why one fixed string serves; a new called case with another resume time
      // needs its own text.
      EXPECT_EQ(details, "calc - Called late at : 09:04") << c.name;
      // The last record repeats the advisory's text as its second field, so the log and the dialog
      // must agree word for word.
      EXPECT_EQ(LogRecords().back(), (std::vector<std::string>{"Event Call Successful", details}));
    } else {
      EXPECT_EQ(MissRecords(), (std::vector<std::string>{"Event Missed; calc"})) << c.name;
    }
    auto boxes = desk.BoxesCaptioned("Event Missed");
    ASSERT_EQ(boxes.size(), 1u) << c.name;
    EXPECT_EQ(boxes[0].owner, &Main());
    EXPECT_EQ(boxes[0].style, MB_OK | MB_ICONEXCLAMATION);
    EXPECT_NE(boxes[0].text.find("calc\nDue at 09:01 on 12/22/26"), std::string::npos)
        << boxes[0].text;
    // The same box appears whether or not the event is called late; only its wording tells the
    // user which of the two happened.
    EXPECT_NE(boxes[0].text.find(c.called ? "called late" : "not called"), std::string::npos);
    ASSERT_EQ(desk.Notices.size(), 1u);
    EXPECT_EQ(desk.Notices[0].first, "Event Missed");
    EXPECT_STREQ(app->EventTime, "") << "no longer shown as armed";
    EndApp();
  }
}

// WarnPostEvent=0 takes away the box only. The log record and the notice must remain, or a missed
// event would leave no trace for someone who turned the advisories off.
TEST_F(MissedEventTest, WithoutAdvisoriesNoBoxButTheRecordAndTheNotice) {
  WriteFile(Ini(), Options("WarnPreEvent=0\nWarnPostEvent=0\nActLog=1\n"));
  StartApp();
  // The clock is not set beforehand, so this relies on the fixture's starting time lying before
  // 09:01 on the 22nd.
  Arm("calc", "09:01", "");
  desk.SetNow(At(9, 3));
  desk.Advance(5);
  EXPECT_TRUE(desk.BoxesCaptioned("Event Missed").empty());
  EXPECT_EQ(MissRecords(), (std::vector<std::string>{"Event Missed; calc"}));
  EXPECT_EQ(desk.Notices.size(), 1u);
}

// An event armed by hand is used up by its call. Going back to 09:00:30 after the call brings
// 09:01 round again, on the same day or the day before, and it must pass silently. Going back to
// 08:00 before the call only postpones it, so the one start still comes.
TEST_F(MissedEventTest, AClockSetBackCallsOnce) {
  struct Case {
    const char* name;
    LocalMillis backAt, backTo;
  } cases[] = {
      {"set back after the call, over its minute", At(9, 1, 30), At(9, 0, 30)},
      {"set back before the minute came", At(9, 0, 30), At(8, 0)},
      {"set back a day after the call", At(9, 1, 30), At(9, 0, 30, 21)},
  };
  for (const Case& c : cases) {
    WriteFile(Ini(), Options("WarnPreEvent=0\nWarnPostEvent=0\nActLog=1\n"));
    std::filesystem::remove(Log());
    desk.SetNow(At(9, 0));
    desk.Starts.clear();
    StartApp();
    Arm("calc", "09:01", "");
    desk.AdvanceTo(c.backAt);
    desk.SetNow(c.backTo);
    // Two hours is enough to cross 09:01 in each case: even from 08:00 the clock reaches 10:00.
    desk.AdvanceTo(c.backTo + 2LL * 3600 * 1000);
    EXPECT_EQ(desk.Starts.size(), 1u) << c.name;
    // Time that runs a second time is not time unseen, so a step back must not be recorded as a
    // miss.
    EXPECT_TRUE(MissRecords().empty()) << c.name;
    EndApp();
  }
}

// The list arms the entry's next day after a call; a clock set back over the
// minute, or to the day before, must not bring the minute called round again.
TEST_F(MissedEventTest, AClockSetBackCallsAListEntryOnce) {
  // Take the daily recycled entry: it is called at 09:01 on the 22nd, the clock goes back to
  // 23:59:30 on the 21st, and 09:01 on the 22nd passes a second time without a call. The next
  // start is 09:01 on the 23rd. With RunList the entry is used up by its first call, so the total
  // stays at one.
  struct Case {
    const char* name;
    const char* options;
    const char* entry;
    LocalMillis backAt, backTo;
    bool nextDay;  // the entry comes again on the 23rd
  } cases[] = {
      {"every day, recycled, back over its minute", "RecycleList=1\n", "+00/00/00  09:01  daily",
       At(9, 1, 30), At(9, 0, 30), true},
      {"every day, recycled, back to the day before", "RecycleList=1\n", "+00/00/00  09:01  daily",
       At(9, 1, 30), At(23, 59, 30, 21), true},
      {"every day, run once, back to the day before", "RunList=1\n", "+00/00/00  09:01  daily",
       At(9, 1, 30), At(23, 59, 30, 21), false},
      {"a day of the month, back to the day before", "RunList=1\n", "***/22/**  09:01  daily",
       At(9, 1, 30), At(23, 59, 30, 21), false},
  };
  for (const Case& c : cases) {
    WriteFile(Ini(),
              Options(std::string("WarnPreEvent=0\nWarnPostEvent=0\nActLog=1\n") + c.options) +
                  List({c.entry}));
    std::filesystem::remove(Log());
    desk.SetNow(At(9, 0));
    desk.Starts.clear();
    desk.Answer("Event List Exhausted", IDOK);
    TEventDialog& w = StartApp();
    w.UserPick(IdCommandBox, 0);
    w.UserPress(IdStart);
    desk.AdvanceTo(c.backAt);
    // The call has to have happened before the clock goes back, or the case would test nothing.
    // Stopping here on failure also keeps the back() calls below from reading an empty list.
    ASSERT_EQ(desk.Starts.size(), 1u) << c.name;
    desk.SetNow(c.backTo);
    // Up to the minute before the entry's next day: its 09:01 of the 22nd came once.
    desk.AdvanceTo(At(9, 0, 30, 23));
    EXPECT_EQ(desk.Starts.size(), 1u) << c.name << ": " << When(desk.Starts.back().at);
    EXPECT_TRUE(MissRecords().empty()) << c.name;
    // Its next occurrence is kept.
    desk.AdvanceTo(At(9, 2, 0, 23));
    // Guards against the opposite error: suppressing the repeated minute must not also swallow the
    // entry's occurrence on the following day.
    ASSERT_EQ(desk.Starts.size(), c.nextDay ? 2u : 1u) << c.name;
    if (c.nextDay) {
      EXPECT_EQ(When(desk.Starts.back().at), "12/23 09:01:00") << c.name;
    }
    EndApp();
  }
}

// Local wall time of UTC instants in a zone with real daylight-saving changes,
// the zone set as TZ for its lifetime.
class ZoneTime {
 public:
  // The old value is copied into a string before setenv, since the pointer from getenv may no
  // longer hold it once the variable changes. tzset then makes the C library take up the new zone.
  explicit ZoneTime(const char* zone) {
    const char* tz = std::getenv("TZ");
    had_ = tz != nullptr;
    if (tz) saved_ = tz;
    ::setenv("TZ", zone, 1);
    ::tzset();
  }
  // Puts TZ back as it was, removing it if it was not set before, and calls tzset so that later
  // tests do not go on in this zone.
  ~ZoneTime() {
    if (had_)
      ::setenv("TZ", saved_.c_str(), 1);
    else
      ::unsetenv("TZ");
    ::tzset();
  }
  // A copy would restore TZ a second time, at whatever moment it happened to be destroyed.
  ZoneTime(const ZoneTime&) = delete;
  ZoneTime& operator=(const ZoneTime&) = delete;
  // Uses whichever zone is set at the time of the call, so a ZoneTime must be alive. Adding the
  // offset gives wall time on a plain count: in Berlin on 03/28/27, 00:59:59 UTC plus 3600 s is
  // 01:59:59, and one second later the offset is 7200 s, giving 03:00:00.
  static LocalMillis Local(std::time_t utc) {
    std::tm local{};
    ::localtime_r(&utc, &local);
    return (static_cast<LocalMillis>(utc) + local.tm_gmtoff) * 1000;
  }
  // timegm ignores TZ, so the case table can be built before any zone is set. The month is passed
  // as 1 to 12 and the full year is given; both are shifted to what tm expects.
  static std::time_t Utc(int year, int month, int day, int hour, int minute) {
    std::tm utc{};
    utc.tm_year = year - 1900;
    utc.tm_mon = month - 1;
    utc.tm_mday = day;
    utc.tm_hour = hour;
    utc.tm_min = minute;
    return ::timegm(&utc);
  }

 private:
  std::string saved_;
  // Tells a TZ that was unset from one that was set but empty; saved_ is empty in both cases.
  bool had_ = false;
};

// A minute the clock skips runs at the first minute after the gap, once, in
// list order with the others that fall there; one it shows twice runs at
// its first pass. Upcoming lists those minutes, and nothing is missed.
TEST_F(MissedEventTest, AMinuteTheClockSkipsRunsAtTheFirstMinuteAfterTheGap) {
  struct Case {
    const char* name;
    const char* zone;
    std::time_t from;  // UTC
    // Has to carry the clock past the change and the last expected run. Berlin in spring starts at
    // 00:50 UTC, which is 01:50 local, and 900 seconds later it is 03:05 local. In autumn 4200
    // seconds lead from 02:50 to 03:00 through both passes of 02:55, at 00:55 and 01:55 UTC.
    int seconds;       // of real time from there
    std::string options;
    std::vector<std::string> list;
    std::vector<std::string> armed;  // command, time, date typed and started, or none
    // Serves three checks: the programs started, the list Upcoming gives beforehand, and, through
    // its first item, the tray text. It must therefore not be empty when the event is armed by
    // hand.
    std::vector<std::string> runs;   // "MM/DD HH:MM command"
  } cases[] = {
      {"Berlin, spring: armed by hand for 02:30",
       "Europe/Berlin",
       ZoneTime::Utc(2027, 3, 28, 0, 50),
       900,
       "",
       {},
       {"nightly", "02:30", "03/28/27"},
       {"03/28 03:00 nightly"}},
      {"Berlin, spring: a weekday time in the gap typed at 03:00 runs at once",
       "Europe/Berlin",
       ZoneTime::Utc(2027, 3, 28, 1, 0) + 5,
       120,
       "",
       {},
       {"sunday", "02:30", "Su"},
       {"03/28 03:00 sunday"}},
      {"Berlin, spring: Recycle List through the gap and after it",
       "Europe/Berlin",
       ZoneTime::Utc(2027, 3, 28, 0, 50),
       1500,
       "RecycleList=1\n",
       {"+00/00/00  01:55  first", "+00/00/00  02:15  a", "*Su        02:20  sundays",
        "***/28/**  02:25  monthly", "+00/00/00  02:45  b", "+00/00/00  03:00  c",
        "+00/00/00  03:10  d"},
       {},
       {"03/28 01:55 first", "03/28 03:00 a", "03/28 03:00 sundays", "03/28 03:00 monthly",
        "03/28 03:00 b", "03/28 03:00 c", "03/28 03:10 d"}},
      {"Berlin, autumn: 02:55 comes twice and runs once",
       "Europe/Berlin",
       ZoneTime::Utc(2027, 10, 31, 0, 50),
       4200,
       "RecycleList=1\n",
       {"+00/00/00  02:52  first", "+00/00/00  02:55  twice"},
       {},
       {"10/31 02:52 first", "10/31 02:55 twice"}},
      {"New York, spring: Call From List, dated entries in the gap",
       "America/New_York",
       ZoneTime::Utc(2027, 3, 14, 6, 50),
       900,
       "RunList=1\n",
       {"=03/14/27  01:55  first", "=03/14/27  02:15  a", "=03/14/27  02:45  b",
        "=03/14/27  03:05  c"},
       {},
       {"03/14 01:55 first", "03/14 03:00 a", "03/14 03:00 b", "03/14 03:05 c"}},
      {"Lord Howe, spring: half an hour skipped, 02:15 runs at 02:30",
       "Australia/Lord_Howe",
       ZoneTime::Utc(2027, 10, 2, 15, 20),
       900,
       "",
       {},
       {"island", "02:15", "10/03/27"},
       {"10/03 02:30 island"}},
      {"Havana, spring: midnight skipped, the day change arms 00:30 for 01:00",
       "America/Havana",
       ZoneTime::Utc(2027, 3, 14, 4, 50),
       900,
       "RecycleList=1\n",
       {"+00/00/00  00:30  late"},
       {},
       {"03/14 01:00 late"}},
      {"Santiago, spring: midnight skipped, armed by hand the evening before",
       "America/Santiago",
       ZoneTime::Utc(2027, 9, 5, 3, 50),
       900,
       "",
       {},
       {"andes", "00:30", "09/05/27"},
       {"09/05 01:00 andes"}},
  };
  for (const Case& c : cases) {
    // Must come before the clock is set and the app started, since both need the case's zone. It
    // ends with the iteration, which restores TZ for the next case.
    ZoneTime zone(c.zone);
    WriteFile(Ini(),
              Options("WarnPreEvent=0\nWarnPostEvent=0\nActLog=1\n" + c.options) + List(c.list));
    std::filesystem::remove(Log());
    desk.Starts.clear();
    desk.SetNow(ZoneTime::Local(c.from));
    desk.AlwaysAnswer("Event List Exhausted", IDOK);
    TEventDialog& w = StartApp();
    if (!c.armed.empty()) {
      Arm(c.armed[0], c.armed[1], c.armed[2]);
      // The tray names the minute too.
      ASSERT_FALSE(desk.Tooltips.empty()) << c.name;
      // Cuts the minute and the day out of the first run: "03/28 03:00 nightly" gives "Next:
      // nightly at 03:00 03/28/27". The tray thus has to show the minute the event will really
      // run, not the 02:30 that was typed. The year is fixed, so a case armed by hand must fall in
      // 2027.
      EXPECT_EQ(desk.Tooltips.back(), "Next: " + c.armed[0] + " at " + c.runs[0].substr(6, 5) +
                                          " " + c.runs[0].substr(0, 5) + "/27")
          << c.name;
    } else {
      // The entry "first", wherever the list's order puts it, started by hand.
      for (int i = 0; i < w.CommandBox->GetCount(); ++i)
        if (w.CommandBox->Item(i)->ends_with("  first")) {
          // The Havana list has no such entry, so there nothing is started by hand and its event
          // is armed by the change of day alone.
          w.UserPick(IdCommandBox, i);
          w.UserPress(IdStart);
          break;
        }
    }
    std::vector<std::string> listed;
    // Asked before any time passes, so these are predictions. They are compared with the same
    // strings as the real starts, which holds Upcoming and the clock to one rule for skipped and
    // repeated minutes.
    for (const UpcomingCall& u : w.Clock().UpcomingCalls(c.runs.size()))
      listed.push_back(u.date.substr(0, 5) + " " + u.time + " " + u.command);
    EXPECT_EQ(listed, c.runs) << c.name << ": Upcoming";
    // The wall clock a second at a time, stepping where the zone steps.
    for (int s = 1; s <= c.seconds; ++s) {
      LocalMillis next = ZoneTime::Local(c.from + s);
      // An ordinary second differs by exactly 1000 ms. From 01:59:59 to 03:00:00 the difference is
      // 3601 s, and from 02:59:59 back to 02:00:00 it is negative; both are set as jumps.
      // Advancing over the first would let the program see minutes that never existed.
      if (next - desk.Now() > 1000 || next < desk.Now())
        desk.SetNow(next);
      else
        desk.AdvanceTo(next);
    }
    EXPECT_EQ(StartedByMinute(), c.runs) << c.name;
    EXPECT_EQ(MissRecords(), std::vector<std::string>{}) << c.name;
    EndApp();
  }
}

// One gap covers several due minutes. Each entry passed has to be recorded once and in time order,
// all of them named in a single box, and the walk must end with the next future entry armed, also
// when midnight lies inside the gap.
TEST_F(MissedEventTest, AGapOverThreeEntriesTakesEachOnceInOrder) {
  struct Case {
    const char* name;
    std::string options;
    std::vector<std::string> list;
    LocalMillis from, resume;
    std::vector<std::string> records, started;
    size_t named;  // events named in the one box
    std::string armedAfter;
    bool exhausted;  // Call From List ends after d
  } cases[] = {
      {"Call From List",
       "RunList=1\n",
       {"=12/22/26  09:01  a", "=12/22/26  09:02  b", "=12/22/26  09:03  c", "=12/22/26  09:30  d"},
       At(9, 0),
       At(9, 5),
       {"Event Missed; a", "Event Missed; b", "Event Missed; c"},
       {"12/22 09:30:00 d"},
       3,
       "09:30",
       true},
      {"Call From List, all inside LateLimit",
       "RunList=1\nLateLimit=10\n",
       {"=12/22/26  09:01  a", "=12/22/26  09:02  b", "=12/22/26  09:03  c", "=12/22/26  09:30  d"},
       At(9, 0),
       At(9, 5),
       {"Event Missed; a", "Event Called Late; a", "Event Missed; b", "Event Called Late; b",
        "Event Missed; c", "Event Called Late; c"},
       // One at a time: a program that has not ended is given a minute.
       {"12/22 09:05:00 a", "12/22 09:06:00 b", "12/22 09:07:00 c", "12/22 09:30:00 d"},
       3,
       "09:30",
       true},
      {"Recycle List",
       "RecycleList=1\n",
       {"+00/00/00  09:01  a", "+00/00/00  09:02  b", "+00/00/00  09:03  c", "+00/00/00  09:30  d"},
       At(9, 0),
       At(9, 5),
       {"Event Missed; a", "Event Missed; b", "Event Missed; c"},
       {"12/22 09:30:00 d"},
       3,
       "09:30",
       false},
      {"Recycle List over midnight",
       "RecycleList=1\n",
       {"+00/00/00  23:59  a", "+00/00/00  00:01  b", "+00/00/00  00:02  c", "+00/00/00  08:00  d"},
       At(23, 58),
       At(0, 5, 0, 23),
       {"Event Missed; a", "Event Missed; b", "Event Missed; c"},
       {"12/23 08:00:00 d"},
       3,
       "08:00",
       false},
      {"Call From List over midnight",
       "RunList=1\n",
       {"=12/22/26  23:59  a", "=12/23/26  00:01  b", "=12/23/26  00:02  c", "=12/23/26  08:00  d"},
       At(23, 58),
       At(0, 5, 0, 23),
       {"Event Missed; a", "Event Missed; b", "Event Missed; c"},
       {"12/23 08:00:00 d"},
       3,
       "08:00",
       true},
  };
  for (const Case& c : cases) {
    WriteFile(Ini(),
              Options("WarnPreEvent=0\nWarnPostEvent=1\nActLog=1\n" + c.options) + List(c.list));
    std::filesystem::remove(Log());
    desk.SetNow(c.from);
    desk.Starts.clear();
    desk.Boxes.clear();
    desk.AlwaysAnswer("Event Missed", IDOK);
    desk.AlwaysAnswer("Event List Exhausted", IDOK);
    TEventDialog& w = StartApp();
    // The first entry in time order, armed by hand.
    for (int i = 0; i < w.CommandBox->GetCount(); ++i)
      if (w.CommandBox->Item(i)->find("  a") != std::string::npos) w.UserPick(IdCommandBox, i);
    w.UserPress(IdStart);
    // The walk sets out from the armed event, so with any other entry armed the expected records
    // would not apply.
    ASSERT_STREQ(app->EventCommand, "a") << c.name;
    // One second before the first entry's minute, as each case starts a minute ahead of it:
    // 09:00:59 or 23:58:59.
    desk.AdvanceTo(c.from + 59 * 1000LL);
    desk.SetNow(c.resume);
    desk.Advance(60);
    // The next event is armed within the first minute after the gap, even while late calls are
    // still waiting: with LateLimit=10, c starts only at 09:07, yet 09:30 is already armed at
    // 09:06.
    EXPECT_STREQ(app->EventTime, c.armedAfter.c_str()) << c.name;
    EXPECT_NE(ReadFile(Ini()).find("\nEventCommand=d\nEventTime=" + c.armedAfter + "\n"),
              std::string::npos)
        << c.name << ": the event armed at the end of the walk is kept";
    auto boxes = desk.BoxesCaptioned("Event Missed");
    ASSERT_EQ(boxes.size(), 1u) << c.name;
    size_t named = 0;
    // Each event in the box has its own line beginning "Due at", so counting those lines counts
    // the events. The increment moves past the match just found; without it find would return the
    // same place forever.
    for (size_t at = 0; (at = boxes[0].text.find("\nDue at ", at)) != std::string::npos; ++at)
      ++named;
    EXPECT_EQ(named, c.named) << boxes[0].text;
    // Nine hours reach d in each case, 18:05 or 09:05 the next morning, but stop before a recycled
    // entry comes round again and adds further starts.
    desk.AdvanceTo(c.resume + 9LL * 3600 * 1000);
    EXPECT_EQ(MissRecords(), c.records) << c.name;
    EXPECT_EQ(Started(), c.started) << c.name << "\n" << LogMessages();
    // One call after another: each countdown-free call's advisory closed before the next start.
    std::vector<std::string> order;
    for (const std::string& t : desk.Trace)
      if (t.rfind("start ", 0) == 0 || t == "open 105" || t == "close 105") order.push_back(t);
    // In the filtered trace the entry after an opening must be the closing; a start between them
    // would mean that a call did not wait for the advisory before it. Writing i + 1 on the left
    // avoids subtracting from an unsigned size, which would wrap if the trace were empty.
    for (size_t i = 0; i + 1 < order.size(); ++i)
      if (order[i] == "open 105") {
        EXPECT_EQ(order[i + 1], "close 105") << c.name;
      }
    auto exhausted = desk.BoxesCaptioned("Event List Exhausted");
    ASSERT_EQ(exhausted.size(), c.exhausted ? 1u : 0u) << c.name;
    if (c.exhausted) {
      EXPECT_GT(exhausted[0].at, desk.Starts.back().at) << "only after d";
    }
    EndApp();
  }
}

// The countdown for 23:59 is cancelled at 23:59:05 and the question that follows stays open past
// midnight. After 115 seconds it is answered at 00:01:00, before the morning event; after 9 hours
// and 55 seconds it is answered at 09:00:00, when 08:00 has passed unseen.
TEST_F(MissedEventTest, ACallThatReturnsAfterMidnightGoesOnWithTheNewDay) {
  struct Case {
    const char* name;
    std::string options;
    std::vector<std::string> list;
    double answerAfter;  // the "Event Call" box, after the cancel at 23:59:05
    std::vector<std::string> started, missed;
    // Also read as a yes or no further down, which works because no real time in these cases is 0.
    LocalMillis exhausted;  // when "Event List Exhausted" shows; 0: never
  } cases[] = {
      {"Call From List, answered at 00:01",
       "RunList=1\n",
       {"=12/22/26  23:59  late", "=12/23/26  08:00  morning"},
       115,
       {"12/23 08:00:11 morning"},
       {},
       At(8, 0, 11, 23)},
      {"Call From List, answered at 09:00",
       "RunList=1\n",
       {"=12/22/26  23:59  late", "=12/23/26  08:00  morning"},
       9 * 3600 + 55,
       {},
       {"Event Missed; morning"},
       At(9, 0, 10, 23)},
      {"Recycle List, answered at 00:01",
       "RecycleList=1\n",
       {"+00/00/00  23:59  late", "+00/00/00  08:00  morning"},
       115,
       {"12/23 08:00:11 morning", "12/23 23:59:11 late"},
       {},
       0},
      {"Recycle List, answered at 09:00",
       "RecycleList=1\n",
       {"+00/00/00  23:59  late", "+00/00/00  08:00  morning"},
       9 * 3600 + 55,
       {"12/23 23:59:11 late"},
       {"Event Missed; morning"},
       0},
  };
  for (const Case& c : cases) {
    WriteFile(Ini(),
              Options("WarnPostEvent=0\nActLog=1\nClockFast=0\n" + c.options) + List(c.list));
    std::filesystem::remove(Log());
    desk.SetNow(At(23, 58));
    desk.Starts.clear();
    desk.Boxes.clear();
    // Longer than the longest delay in the table, 9 hours and 55 seconds, so that answer still
    // comes.
    desk.Patience = 10 * 3600;
    desk.PressAfter(IdPendingDialog, 5, IdPendingCancel);
    desk.Answer("Event Call", IDOK, c.answerAfter);
    desk.AlwaysAnswer("Event Missed", IDOK);
    desk.AlwaysAnswer("Event List Exhausted", IDOK);
    TEventDialog& w = StartApp();
    for (int i = 0; i < w.CommandBox->GetCount(); ++i)
      if (w.CommandBox->Item(i)->find("  late") != std::string::npos) w.UserPick(IdCommandBox, i);
    w.UserPress(IdStart);
    ASSERT_STREQ(app->EventCommand, "late") << c.name;
    // Every later countdown runs out by itself.
    desk.AdvanceTo(At(23, 59, 59, 23));
    EXPECT_EQ(Started(), c.started) << c.name;
    EXPECT_EQ(MissRecords(), c.missed) << c.name;
    auto exhausted = desk.BoxesCaptioned("Event List Exhausted");
    ASSERT_EQ(exhausted.size(), c.exhausted ? 1u : 0u) << c.name;
    if (c.exhausted) {
      EXPECT_EQ(exhausted[0].at, c.exhausted) << c.name << ": " << When(exhausted[0].at);
      EXPECT_EQ(exhausted[0].text, "All events in the list have been called.  Tolvarek is idle.");
    }
    // The displayed date must have moved on although midnight came while a call was still waiting
    // for its answer.
    EXPECT_EQ(Main().ClockDate->GetText(), "12/23/26");
    EndApp();
  }
}

}  // namespace

namespace {

// A gap of days calls each entry once, at its latest time inside LateLimit.
TEST_F(MissedEventTest, AGapOfDaysCallsEachEntryAtMostOnce) {
  // The gap runs from 08:59 on the 22nd to 09:30 on the 25th. Of a daily entry only the latest
  // time counts: b at 10:00 on the 24th is 1410 minutes late and a at 09:00 on the 25th is 30, so
  // a limit of 60 calls a alone. Records follow those latest times, which puts b before a. For the
  // dated list, 09:00 on the 22nd is 3 * 1440 + 30 = 4350 minutes back, exactly the limit.
  struct Case {
    const char* name;
    std::string options;
    std::vector<std::string> list;
    std::vector<std::string> records, started;
  } cases[] = {
      {"Recycle List, three days, LateLimit three days",
       "RecycleList=1\nLateLimit=4320\n",
       {"+00/00/00  09:00  a", "+00/00/00  10:00  b"},
       {"Event Missed; b", "Event Called Late; b", "Event Missed; a", "Event Called Late; a"},
       // b last came at 10:00 the day before, a at 09:00 today (a minute after b,
       // which never ends here); then b on its minute.
       {"12/25 09:30:00 b", "12/25 09:31:00 a", "12/25 10:00:00 b"}},
      {"Recycle List, a workday entry and an every-day one, LateLimit three days",
       "RecycleList=1\nLateLimit=4320\n",
       {"*Tu-Th     09:00  a", "+00/00/00  10:00  b"},
       // a came last on Thursday, b the day before today too.
       {"Event Missed; a", "Event Called Late; a", "Event Missed; b", "Event Called Late; b"},
       {"12/25 09:30:00 a", "12/25 09:31:00 b", "12/25 10:00:00 b"}},
      {"Recycle List, three days, LateLimit an hour",
       "RecycleList=1\nLateLimit=60\n",
       {"+00/00/00  09:00  a", "+00/00/00  10:00  b"},
       {"Event Missed; b", "Event Missed; a", "Event Called Late; a"},
       {"12/25 09:30:00 a", "12/25 10:00:00 b"}},
      {"Recycle List, three days, no LateLimit",
       "RecycleList=1\n",
       {"+00/00/00  09:00  a", "+00/00/00  10:00  b"},
       {"Event Missed; b", "Event Missed; a"},
       {"12/25 10:00:00 b"}},
      {"Recycle List, a LateLimit beyond a week counts as none",
       "RecycleList=1\nLateLimit=20000\n",
       {"+00/00/00  09:00  a", "+00/00/00  10:00  b"},
       {"Event Missed; b", "Event Missed; a"},
       {"12/25 10:00:00 b"}},
      {"Call From List, three days, LateLimit just reaching the first",
       "RunList=1\nLateLimit=4350\n",
       {"=12/22/26  09:00  a", "=12/23/26  09:00  b", "=12/24/26  09:00  c", "=12/25/26  10:00  d"},
       {"Event Missed; a", "Event Called Late; a", "Event Missed; b", "Event Called Late; b",
        "Event Missed; c", "Event Called Late; c"},
       {"12/25 09:30:00 a", "12/25 09:31:00 b", "12/25 09:32:00 c", "12/25 10:00:00 d"}},
  };
  for (const Case& c : cases) {
    WriteFile(Ini(),
              Options("WarnPreEvent=0\nWarnPostEvent=0\nActLog=1\n" + c.options) + List(c.list));
    std::filesystem::remove(Log());
    desk.SetNow(At(8, 0));
    desk.Starts.clear();
    desk.AlwaysAnswer("Event List Exhausted", IDOK);
    TEventDialog& w = StartApp();
    for (int i = 0; i < w.CommandBox->GetCount(); ++i)
      if (w.CommandBox->Item(i)->find("  a") != std::string::npos) w.UserPick(IdCommandBox, i);
    w.UserPress(IdStart);
    ASSERT_STREQ(app->EventCommand, "a") << c.name;
    desk.AdvanceTo(At(8, 59));
    desk.SetNow(At(9, 30, 0, 25));
    // Goes beyond 10:00 so that the entry due on time after the gap is seen to run as usual, even
    // though it may have been called late half an hour earlier.
    desk.AdvanceTo(At(10, 30, 0, 25));
    EXPECT_EQ(MissRecords(), c.records) << c.name;
    EXPECT_EQ(Started(), c.started) << c.name;
    EndApp();
  }
}

// The last entries of the list missed in one gap: the list is exhausted only
// after them, so the log and the boxes tell it in that order, late calls included.
TEST_F(MissedEventTest, TheListEndsAfterTheEventsMissedAtItsEnd) {
  struct Case {
    const char* name;
    std::string options;
    std::vector<std::string> records;
  } cases[] = {
      {"not called",
       "",
       {"Event Missed; a", "Event Missed; b", "Event List Exausted, Tolvarek is idle."}},
      {"called late",
       "LateLimit=10\n",
       {"Event Missed; a", "Event Called Late; a", "Event Missed; b", "Event Called Late; b",
        "Event List Exausted, Tolvarek is idle."}},
  };
  for (const Case& c : cases) {
    WriteFile(Ini(), Options("WarnPreEvent=0\nWarnPostEvent=1\nActLog=1\nRunList=1\n" + c.options) +
                         List({"=12/22/26  09:01  a", "=12/22/26  09:02  b"}));
    std::filesystem::remove(Log());
    desk.SetNow(At(9, 0));
    desk.Boxes.clear();
    desk.AlwaysAnswer("Event Missed", IDOK);
    desk.AlwaysAnswer("Event List Exhausted", IDOK);
    TEventDialog& w = StartApp();
    w.UserPick(IdCommandBox, 0);
    w.UserPress(IdStart);
    ASSERT_STREQ(app->EventCommand, "a") << c.name;
    desk.AdvanceTo(At(9, 0, 59));
    desk.SetNow(At(9, 5));
    desk.Advance(60);
    std::vector<std::string> records;
    // Matches by prefix because the record for the end of the list carries its whole sentence in
    // the first field. The second field is added only when there is one, so both kinds of record
    // fit one list of strings.
    for (const auto& rec : LogRecords())
      if (!rec.empty() &&
          (rec[0].rfind("Event Missed", 0) == 0 || rec[0].rfind("Event Called Late", 0) == 0 ||
           rec[0].rfind("Event List", 0) == 0))
        records.push_back(rec[0] + (rec.size() > 1 && !rec[1].empty() ? " " + rec[1] : ""));
    EXPECT_EQ(records, c.records) << c.name;
    std::vector<std::string> boxes;
    for (const auto& b : desk.Boxes)
      if (b.caption == "Event Missed" || b.caption == "Event List Exhausted")
        boxes.push_back(b.caption);
    // Two missed events share one box, and the end of the list is announced only after it.
    EXPECT_EQ(boxes, (std::vector<std::string>{"Event Missed", "Event List Exhausted"})) << c.name;
    EndApp();
  }
}

// Days that repeat the one before are jumped over; what the walk logs, calls,
// shows and leaves armed is what it is when each day is walked.
TEST_F(MissedEventTest, AWalkThatJumpsRepeatedDaysEndsAsOneThatWalksEach) {
  // Each case runs twice from the same start, first walking each day and then jumping. The walk is
  // the reference, so no expected values are written down; a new case needs only its input, as
  // long as something is missed in it.
  struct Case {
    const char* name;
    const char* zone;  // empty: the fixture's
    std::string options;
    std::vector<std::string> list;
    std::vector<std::string> armed;  // typed and started, else the entry "a" started
    std::vector<LocalMillis> clock;  // the moments the clock is set to, in turn
  } cases[] = {
      {"Recycle List, every day, three weeks",
       "",
       "RecycleList=1\n",
       {"+00/00/00  09:00  a", "+00/00/00  10:00  b", "+00/00/00  23:59  c"},
       {},
       {FromCivil(2027, 1, 12, 9, 30)}},
      {"Recycle List, LateLimit three days, a weekday, a day of the month and dates in the gap",
       "",
       "RecycleList=1\nLateLimit=4320\n",
       {"+00/00/00  09:00  a", "+00/00/00  10:00  b", "*Mo        07:00  monday",
        "***/15/**  11:00  monthly", "=01/02/27  12:00  dated", "=01/20/27  08:00  later",
        "=03/01/27  08:00  ahead"},
       {},
       {FromCivil(2027, 2, 1, 9, 30)}},
      {"Call From List, every day and dates in the gap, LateLimit a day",
       "",
       "RunList=1\nLateLimit=1440\n",
       {"+00/00/00  09:00  a", "+00/00/00  13:00  b", "=12/30/26  12:00  dated",
        "=01/09/27  12:00  later"},
       {},
       {FromCivil(2027, 1, 10, 12, 30)}},
      {"neither, armed by hand",
       "",
       "LateLimit=10\n",
       {"+00/00/00  09:00  a", "+00/00/00  10:00  b"},
       {"calc", "09:01", ""},
       {FromCivil(2027, 1, 15, 9, 5)}},
      {"Recycle List over a line that cannot be armed",
       "",
       "RecycleList=1\n",
       {"+00/00/00  09:00  a", "+00/00/00  25:61  broken", "+00/00/00  10:00  b"},
       {},
       {FromCivil(2027, 1, 20, 9, 30)}},
      {"Recycle List through the spring change of the clock",
       "Europe/Berlin",
       "RecycleList=1\nLateLimit=2000\n",
       {"+00/00/00  01:55  first", "+00/00/00  02:30  a", "+00/00/00  03:10  b"},
       {},
       {FromCivil(2027, 4, 10, 2, 40)}},
      {"Recycle List, the clock set back after a call, then weeks on",
       "",
       "RecycleList=1\nLateLimit=30\n",
       {"+00/00/00  09:00  a", "+00/00/00  10:00  b"},
       {},
       {FromCivil(2026, 12, 22, 10, 30), FromCivil(2026, 12, 20, 8, 0),
        FromCivil(2027, 1, 14, 10, 5)}},
      {"Recycle List, more than a year away",
       "",
       "RecycleList=1\n",
       {"+00/00/00  09:00  a", "+00/00/00  10:00  b"},
       {},
       {FromCivil(2028, 2, 1, 9, 30)}},
  };
  struct Outcome {
    std::vector<std::vector<std::string>> records;
    std::vector<std::string> started, boxes;
    std::string command, time, date, ini;
  };
  for (const Case& c : cases) {
    // Optional because most cases stay in the fixture's zone. When one is named it covers both
    // runs, and emplace builds it in place since a ZoneTime cannot be copied.
    std::optional<ZoneTime> zone;
    if (*c.zone) zone.emplace(c.zone);
    Outcome outcome[2];
    for (bool jump : {false, true}) {
      WriteFile(Ini(),
                Options("WarnPreEvent=0\nWarnPostEvent=1\nActLog=1\n" + c.options) + List(c.list));
      std::filesystem::remove(Log());
      desk.SetNow(FromCivil(2026, 12, 22, 8, 0));
      desk.Starts.clear();
      desk.Boxes.clear();
      desk.AlwaysAnswer("Event Missed", IDOK);
      desk.AlwaysAnswer("Event List Exhausted", IDOK);
      TEventDialog& w = StartApp();
      // Set after the start but before arming and before the clock moves, so that the whole walk
      // is done in one mode.
      w.Clock().JumpRepeatedDays(jump);
      if (!c.armed.empty()) {
        Arm(c.armed[0], c.armed[1], c.armed[2]);
      } else {
        for (int i = 0; i < w.CommandBox->GetCount(); ++i)
          if (w.CommandBox->Item(i)->ends_with("  a")) w.UserPick(IdCommandBox, i);
        w.UserPress(IdStart);
      }
      ASSERT_STRNE(app->EventTime, "") << c.name;
      desk.Advance(30);
      for (LocalMillis t : c.clock) {
        desk.SetNow(t);
        // Both runs get the same ninety seconds after each step, enough to take in the gap and
        // cross at least one further minute.
        desk.Advance(90);
      }
      // The flag is the index: 0 holds the run that walks each day, 1 the run that jumps.
      Outcome& o = outcome[jump];
      o.records = LogRecords();
      o.started = Started();
      for (const auto& b : desk.Boxes) o.boxes.push_back(b.caption + ": " + b.text);
      // Copied into strings while the app is still running, so that they can be compared after
      // both runs have ended.
      o.command = app->EventCommand;
      o.time = app->EventTime;
      o.date = app->EventDate;
      EndApp();
      // Read after EndApp, so the comparison covers the ini as the program leaves it on closing.
      o.ini = ReadFile(Ini());
    }
    // Two runs that both missed nothing would agree and prove nothing, so the reference run must
    // have recorded at least one miss.
    ASSERT_NE(std::count_if(outcome[0].records.begin(), outcome[0].records.end(),
                            [](const auto& r) { return !r.empty() && r[0] == "Event Missed;"; }),
              0)
        << c.name << ": nothing missed";
    EXPECT_EQ(outcome[1].records, outcome[0].records) << c.name;
    EXPECT_EQ(outcome[1].started, outcome[0].started) << c.name;
    EXPECT_EQ(outcome[1].boxes, outcome[0].boxes) << c.name;
    EXPECT_EQ(outcome[1].command, outcome[0].command) << c.name;
    EXPECT_EQ(outcome[1].time, outcome[0].time) << c.name;
    EXPECT_EQ(outcome[1].date, outcome[0].date) << c.name;
    EXPECT_EQ(outcome[1].ini, outcome[0].ini) << c.name;
  }
}

}  // namespace
