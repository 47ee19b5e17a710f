// The minute an entry really runs on a day, in zones with their own
// daylight-saving rules: TZ set per case.
#include "scheduler/event_moment.h"

#include <gtest/gtest.h>

#include <ctime>
#include <optional>
#include <string>

#include "tests/support/app_fixture.h"

namespace {

// TZ for its lifetime, with tzset: the C library reads TZ again only when told.
class Zone {
 public:
  // The variable has to be set before tzset, which reads it.
  explicit Zone(const char* zone) {
    env_.emplace("TZ", zone);
    ::tzset();
  }
  ~Zone() {
    // Dropped by hand, which is why it is an optional: a plain member is destroyed only after the
    // destructor's body, so tzset would still read the case's zone and leave it in force for later
    // tests.
    env_.reset();
    ::tzset();
  }
  // A copy would put TZ back a second time, at a moment of its own.
  Zone(const Zone&) = delete;
  Zone& operator=(const Zone&) = delete;

 private:
  std::optional<ScopedEnv> env_;
};

// A time that exists on the day runs as written, even when the clocks go back and it comes twice.
// A time skipped in spring runs at the first minute after the gap: in Berlin 02:00 to 02:59 all
// become 03:00, while Lord Howe skips only half an hour, so 02:15 becomes 02:30. In Havana and
// Santiago the gap begins at midnight, and the entry must stay on its own day.
TEST(EventMomentTest, TheMinuteAnEntryRunsOnADay) {
  struct Case {
    const char* name;
    const char* zone;
    // Year, month and day as one decimal number: 20270328 is 28 March 2027.
    long day;
    const char* time;
    EventMoment runs;
  } cases[] = {
      {"Berlin spring, in the gap", "Europe/Berlin", 20270328, "02:30", {20270328, "03:00"}},
      {"Berlin spring, the gap's first minute",
       "Europe/Berlin",
       20270328,
       "02:00",
       {20270328, "03:00"}},
      {"Berlin spring, its last", "Europe/Berlin", 20270328, "02:59", {20270328, "03:00"}},
      {"Berlin spring, the minute before", "Europe/Berlin", 20270328, "01:59", {20270328, "01:59"}},
      {"Berlin spring, the minute after", "Europe/Berlin", 20270328, "03:00", {20270328, "03:00"}},
      {"Berlin, the next day as always", "Europe/Berlin", 20270329, "02:30", {20270329, "02:30"}},
      {"Berlin autumn, twice: itself", "Europe/Berlin", 20271031, "02:30", {20271031, "02:30"}},
      {"New York spring", "America/New_York", 20270314, "02:30", {20270314, "03:00"}},
      {"New York autumn, twice", "America/New_York", 20271107, "01:30", {20271107, "01:30"}},
      {"Lord Howe spring, half an hour",
       "Australia/Lord_Howe",
       20271003,
       "02:15",
       {20271003, "02:30"}},
      {"Lord Howe spring, before", "Australia/Lord_Howe", 20271003, "01:59", {20271003, "01:59"}},
      {"Lord Howe autumn, twice", "Australia/Lord_Howe", 20270404, "01:45", {20270404, "01:45"}},
      {"Havana spring, midnight", "America/Havana", 20270314, "00:00", {20270314, "01:00"}},
      {"Havana spring, after midnight", "America/Havana", 20270314, "00:30", {20270314, "01:00"}},
      {"Havana autumn, twice", "America/Havana", 20271107, "00:30", {20271107, "00:30"}},
      {"Santiago spring, midnight", "America/Santiago", 20270905, "00:00", {20270905, "01:00"}},
      {"Santiago spring, 00:59", "America/Santiago", 20270905, "00:59", {20270905, "01:00"}},
      {"Santiago autumn, twice", "America/Santiago", 20270403, "23:30", {20270403, "23:30"}},
      {"UTC has no gap", "UTC", 20270328, "02:30", {20270328, "02:30"}},
  };
  for (const Case& c : cases) {
    // Lives for one pass, so each case is computed in its own zone and the former one is back
    // before the next.
    Zone zone(c.zone);
    EXPECT_EQ(RunMoment(c.day, c.time), c.runs) << c.name;
  }
}

// What the list's choice measures from: the skipped minutes run at the
// minute after the gap, so at that minute they are still to come.
TEST(EventMomentTest, TheFirstTimeRunningAtAMinute) {
  // The reverse of the table above: the earliest written time that runs at the minute given. At
  // 03:00 in Berlin that is 02:00, since the whole skipped hour runs then; at 03:01 it is 03:01
  // again. A time inside the gap, which no clock shows that day, comes back unchanged.
  struct Case {
    const char* name;
    const char* zone;
    long day;
    const char* now;
    const char* first;
  } cases[] = {
      {"Berlin, the minute after the gap", "Europe/Berlin", 20270328, "03:00", "02:00"},
      {"Berlin, a minute later", "Europe/Berlin", 20270328, "03:01", "03:01"},
      {"Berlin autumn, no gap", "Europe/Berlin", 20271031, "03:00", "03:00"},
      {"Lord Howe", "Australia/Lord_Howe", 20271003, "02:30", "02:00"},
      {"Havana, back to midnight", "America/Havana", 20270314, "01:00", "00:00"},
      {"a time in the gap is itself", "Europe/Berlin", 20270328, "02:30", "02:30"},
  };
  for (const Case& c : cases) {
    Zone zone(c.zone);
    EXPECT_EQ(FirstTimeRunningAt(c.day, c.now), c.first) << c.name;
  }
}

}  // namespace
