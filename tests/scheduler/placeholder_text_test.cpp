// The program's own words in the command box are never taken as a command.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/os/local_time.h"
#include "templates/control_ids.h"
#include "tests/support/app_fixture.h"

namespace {

class PlaceholderTextTest : public AppTest {};

TEST_F(PlaceholderTextTest, TheWaitingTextIsNoCommand) {
  enum class How { Typed, ShownByRecycle };
  struct Case {
    const char* name;
    How how;
    ControlId button;  // IdAdd or IdStart
  } cases[] = {
      {"typed, then Add", How::Typed, IdAdd},
      {"shown while Recycle List waits, then Add", How::ShownByRecycle, IdAdd},
      {"shown while Recycle List waits, then Start", How::ShownByRecycle, IdStart},
  };
  const std::string list = "[cmdlist]\nCmdList1=+00/00/00  09:10  daily\n";
  for (const Case& c : cases) {
    WriteFile(Ini(), Options("RecycleList=1\nWarnPreEvent=0\nWarnPostEvent=0\n") + list);
    desk.SetNow(2026, 12, 22, 9, 0, 0);
    desk.Boxes.clear();
    desk.Starts.clear();
    desk.AlwaysAnswer("Invalid Command Line", IDOK);
    TEventDialog& w = StartApp();
    if (c.how == How::ShownByRecycle) {
      // The only entry is called at 09:10, which leaves nothing for the rest of the day, so by
      // 09:11 the program itself has put the waiting text in the box.
      w.UserPick(IdCommandBox, 0);
      w.UserPress(IdStart);
      desk.AdvanceTo(FromCivil(2026, 12, 22, 9, 11));
      ASSERT_EQ(desk.Starts.size(), 1u) << c.name;
    } else {
      w.UserType(IdCommandBox, "WAITING FOR DAY CHANGE");
    }
    ASSERT_EQ(w.CommandBox->GetText(), "WAITING FOR DAY CHANGE") << c.name;
    // A valid time and date leave the command as the only thing to refuse.
    w.UserType(IdTimeEdit, "10:00");
    w.UserType(IdDateEdit, "00/00/00");
    // Drops the trace of the first Start, which minimized the window too and would spoil the count
    // of 0 below.
    desk.Trace.clear();
    w.UserPress(c.button);

    auto boxes = desk.BoxesCaptioned("Invalid Command Line");
    ASSERT_EQ(boxes.size(), 1u) << c.name;
    EXPECT_EQ(boxes[0].owner, &w) << c.name;
    EXPECT_EQ(w.CommandBox->GetCount(), 1) << c.name;
    EXPECT_FALSE(w.ListChanged()) << c.name;
    EXPECT_STREQ(app->EventTime, "") << c.name << ": nothing armed";
    EXPECT_EQ(std::count(desk.Trace.begin(), desk.Trace.end(), "show 100 2"), 0) << c.name;
    // Goes past the typed 10:00, so an event armed in spite of the box would show as one more
    // start than the daily call.
    desk.AdvanceTo(FromCivil(2026, 12, 22, 10, 1));
    EXPECT_EQ(desk.Starts.size(), c.how == How::ShownByRecycle ? 1u : 0u) << c.name;
    EndApp();
    std::string after = ReadFile(Ini());
    // The ini file is read after EndApp, so a changed list written on closing would be noticed as
    // well.
    EXPECT_EQ(after.substr(after.find("[cmdlist]"), list.size()), list) << c.name;
  }
}

}  // namespace
