/*
 * Checks what Start does with a time that is already behind the clock. A moment with a date, or
 * with the date left empty, is refused with a box and leaves the earlier arming in place; an
 * every-day time is moved to tomorrow instead. The first test covers that decision, the second
 * follows the moved event through the fields, the tooltip and the ini file to the calls
 * themselves. Each case writes its ini file and sets the clock before StartApp, and ends the
 * program before the next case.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/os/local_time.h"
#include "tests/support/app_fixture.h"

namespace {

class PassedStartTest : public AppTest {};

TEST_F(PassedStartTest, ATimeAlreadyPassedAtStart) {
  struct Case {
    const char* name;
    const char* options;
    const char* time;
    const char* date;
    bool refused;
    // For a refused case this is 07:00, the time of the event armed beforehand, which shows that
    // the refusal did not replace it.
    const char* armedTime;
  } cases[] = {
      {"dated today, a minute ago", "", "08:59", "12/22/26", true, "07:00"},
      {"dated yesterday, later in the day", "", "10:00", "12/21/26", true, "07:00"},
      {"dated last year by the calendar", "", "10:00", "12/23/25", true, "07:00"},
      {"every day, an hour ago, comes tomorrow", "", "8:00", "00/00/00", false, "08:00"},
      {"empty date is today", "", "08:00", "", true, "07:00"},
      {"every day with Recycle List comes tomorrow", "RecycleList=1\n", "08:00", "00/00/00", false,
       "08:00"},
      {"dated today with Recycle List is still refused", "RecycleList=1\n", "08:00", "12/22/26",
       true, "07:00"},
      {"the current minute is not passed", "", "09:00", "12/22/26", false, "09:00"},
      {"a later date with an earlier time", "", "08:00", "12/23/26", false, "08:00"},
      {"January next year sorts before by its text", "", "08:00", "01/05/27", false, "08:00"},
  };
  for (const Case& c : cases) {
    WriteFile(Ini(), Options(std::string("WarnPreEvent=0\nWarnPostEvent=0\n") + c.options) +
                         "[cmdlist]\nCmdList1=+00/00/00  07:00  daily\n");
    // The 20 seconds matter: 09:00 already lies behind the clock, yet it must be accepted, because
    // only whole minutes are compared.
    desk.SetNow(2026, 12, 22, 9, 0, 20);
    desk.Boxes.clear();
    desk.Trace.clear();
    desk.Answer("Event Time Passed", IDOK);
    TEventDialog& w = StartApp();
    // An event armed before stays as it was when the Start is refused.
    app->Arm("earlier", "07:00", "12/23/26");
    Arm("calc", c.time, c.date);
    auto boxes = desk.BoxesCaptioned("Event Time Passed");
    // Must stop here on a wrong count, since boxes[0] is read below for a refused case.
    ASSERT_EQ(boxes.size(), c.refused ? 1u : 0u) << c.name;
    bool minimized = std::count(desk.Trace.begin(), desk.Trace.end(), "show 100 2") > 0;
    EXPECT_EQ(minimized, !c.refused) << c.name;
    EXPECT_STREQ(app->EventTime, c.armedTime) << c.name;
    if (c.refused) {
      // The box names a full date even where the field was empty: that case expects "08:00 on
      // 12/22/26".
      std::string date = *c.date && std::string(c.date) != "00/00/00" ? c.date : "12/22/26";
      std::string time = std::string(c.time).size() == 4 ? "0" + std::string(c.time) : c.time;
      EXPECT_NE(boxes[0].text.find(time + " on " + date), std::string::npos) << boxes[0].text;
      EXPECT_NE(boxes[0].text.find("will not be called"), std::string::npos);
      EXPECT_EQ(boxes[0].owner, &w);
      EXPECT_STREQ(app->EventCommand, "earlier");
      EXPECT_EQ(w.CommandBox->GetText(), "calc") << "the fields stay for another try";
    }
    desk.Starts.clear();
    EndApp();
  }
}

// An every-day time that passed today is armed for the same minute tomorrow,
// in every list mode, and the call then comes tomorrow.
TEST_F(PassedStartTest, AnEveryDayTimeThatPassedTodayComesTomorrow) {
  struct Case {
    const char* name;
    const char* options;
    const char* time;
    const char* armedDate;
    std::vector<std::string> started;  // "MM/DD HH:MM command", up to 12/23 10:30
  } cases[] = {
      {"no list mode", "", "08:00", "12/23/26", {"12/23 08:00 calc"}},
      {"Call From List goes on with the list after it",
       "RunList=1\n",
       "08:00",
       "12/23/26",
       {"12/23 08:00 calc", "12/23 10:00 mail"}},
      {"Recycle List keeps it over midnight, then recycles",
       "RecycleList=1\n",
       "08:00",
       "12/23/26",
       {"12/23 08:00 calc", "12/23 10:00 daily"}},
      {"later today stays today", "", "09:30", "12/22/26", {"12/22 09:30 calc"}},
      {"later today with Recycle List stays today",
       "RecycleList=1\n",
       "09:30",
       "12/22/26",
       {"12/22 09:30 calc", "12/22 10:00 daily", "12/23 10:00 daily"}},
  };
  for (const Case& c : cases) {
    // The second "=" in CmdList2 is the prefix of a dated entry. Both entries fall on 10:00 on
    // 12/23, so the call at that minute shows which one the list mode prefers.
    WriteFile(Ini(), Options(std::string("WarnPreEvent=0\nWarnPostEvent=0\n") + c.options) +
                         "[cmdlist]\nCmdList1=+00/00/00  10:00  daily\n"
                         "CmdList2==12/23/26  10:00  mail\n");
    desk.SetNow(2026, 12, 22, 9, 0, 20);
    desk.Boxes.clear();
    desk.Trace.clear();
    desk.Tooltips.clear();
    desk.AlwaysAnswer("Event List Exhausted", IDOK);
    TEventDialog& w = StartApp();
    Arm("calc", c.time, "00/00/00");
    EXPECT_TRUE(desk.BoxesCaptioned("Event Time Passed").empty()) << c.name;
    EXPECT_TRUE(w.Minimized()) << c.name;
    EXPECT_STREQ(app->EventCommand, "calc") << c.name;
    EXPECT_STREQ(app->EventTime, c.time) << c.name;
    // The field held 00/00/00 at Start; the armed event and the date field both carry the concrete
    // day.
    EXPECT_STREQ(app->EventDate, c.armedDate) << c.name;
    EXPECT_EQ(w.DateEdit->GetText(), c.armedDate) << c.name;
    EXPECT_EQ(w.CommandBox->GetText(), "calc") << c.name;
    ASSERT_FALSE(desk.Tooltips.empty()) << c.name;
    EXPECT_EQ(desk.Tooltips.back(), "Next: calc at " + std::string(c.time) + " " + c.armedDate)
        << c.name;
    // Read while the program still runs and before the call, so the armed event has to be written
    // at arming, not at the end.
    std::string ini = ReadFile(Ini());
    EXPECT_NE(ini.find("[armed]\nEventCommand=calc\nEventTime=" + std::string(c.time) +
                       "\nEventDate=" + c.armedDate + "\n"),
              std::string::npos)
        << c.name << ": " << ini;
    desk.AdvanceTo(FromCivil(2026, 12, 23, 10, 30));
    // Without a list mode calc is the only call. Call From List goes on with the dated mail and
    // leaves daily alone. Recycle List takes daily, as equal times go to the every-day entry, and
    // mail is not called after it. With calc at 09:30 today, daily still comes at 10:00 today and
    // again tomorrow.
    EXPECT_EQ(StartedByMinute(), c.started) << c.name;
    desk.Starts.clear();
    EndApp();
  }
}

}  // namespace
