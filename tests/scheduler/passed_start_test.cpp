#include <gtest/gtest.h>

#include <algorithm>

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
    bool waiting;  // accepted: waits for the change of day
    const char* armedTime;
  } cases[] = {
      {"dated today, a minute ago", "", "08:59", "12/22/26", true, false, "07:00"},
      {"dated yesterday, later in the day", "", "10:00", "12/21/26", true, false, "07:00"},
      {"dated last year by the calendar", "", "10:00", "12/23/25", true, false, "07:00"},
      {"every day, an hour ago", "", "8:00", "00/00/00", true, false, "07:00"},
      {"empty date is today", "", "08:00", "", true, false, "07:00"},
      {"every day with Recycle List", "RecycleList=1\n", "08:00", "00/00/00", false, true, ""},
      {"dated today with Recycle List is still refused", "RecycleList=1\n", "08:00", "12/22/26",
       true, false, "07:00"},
      {"the current minute is not passed", "", "09:00", "12/22/26", false, false, "09:00"},
      {"a later date with an earlier time", "", "08:00", "12/23/26", false, false, "08:00"},
      {"January next year sorts before by its text", "", "08:00", "01/05/27", false, false,
       "08:00"},
  };
  for (const Case& c : cases) {
    WriteFile(Ini(), Options(std::string("WarnPreEvent=0\nWarnPostEvent=0\n") + c.options) +
                         "[cmdlist]\nCmdList1=+00/00/00  07:00  daily\n");
    desk.SetNow(2026, 12, 22, 9, 0, 20);
    desk.Boxes.clear();
    desk.Trace.clear();
    desk.Answer("Event Time Passed", IDOK);
    TEventDialog& w = StartApp();
    // An event armed before stays as it was when the Start is refused.
    std::snprintf(app->EventCommand, sizeof app->EventCommand, "earlier");
    std::snprintf(app->EventTime, sizeof app->EventTime, "07:00");
    std::snprintf(app->EventDate, sizeof app->EventDate, "12/23/26");
    Arm("calc", c.time, c.date);
    auto boxes = desk.BoxesCaptioned("Event Time Passed");
    ASSERT_EQ(boxes.size(), c.refused ? 1u : 0u) << c.name;
    bool minimized = std::count(desk.Trace.begin(), desk.Trace.end(), "show 100 2") > 0;
    EXPECT_EQ(minimized, !c.refused) << c.name;
    EXPECT_STREQ(app->EventTime, c.armedTime) << c.name;
    if (c.refused) {
      std::string date = *c.date && std::string(c.date) != "00/00/00" ? c.date : "12/22/26";
      std::string time = std::string(c.time).size() == 4 ? "0" + std::string(c.time) : c.time;
      EXPECT_NE(boxes[0].text.find(time + " on " + date), std::string::npos) << boxes[0].text;
      EXPECT_NE(boxes[0].text.find("will not be called"), std::string::npos);
      EXPECT_EQ(boxes[0].owner, &w);
      EXPECT_STREQ(app->EventCommand, "earlier");
      EXPECT_EQ(w.CommandBox->GetText(), "calc") << "the fields stay for another try";
    } else if (c.waiting) {
      EXPECT_EQ(w.CommandBox->GetText(), "WAITING FOR DAY CHANGE");
      // The change of day arms the list's every-day entry.
      desk.AdvanceTo(FromCivil(2026, 12, 23, 7, 1));
      ASSERT_EQ(desk.Starts.size(), 1u) << c.name;
      EXPECT_EQ(desk.Starts[0].command, "daily");
      EXPECT_EQ(desk.Starts[0].at, FromCivil(2026, 12, 23, 7, 0));
    }
    desk.Starts.clear();
    EndApp();
  }
}

}  // namespace
