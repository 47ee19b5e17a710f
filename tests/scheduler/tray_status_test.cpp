// The tray's tooltip: the text, and the program keeping it in step with the armed event.
#include "scheduler/tray_status.h"

#include <gtest/gtest.h>

#include "platform/os/local_time.h"
#include "templates/control_ids.h"
#include "tests/support/app_fixture.h"

namespace {

struct TextCase {
  // Used as the test's name by the generator below, so it must be unique and hold only letters,
  // digits and underscores.
  const char* name;
  const char *command, *time, *date;
  // Counts only when no time is armed: with 09:05 set, the text names the armed event although the
  // list waits.
  bool waiting;
  const char* expected;
};

class TrayTextTest : public ::testing::TestWithParam<TextCase> {};

// A command by itself does not mean an event is armed. "calc" with time and date blank gives
// "Nothing armed", and "noon" left over in the same way gives the waiting text once the list
// waits.
TEST_P(TrayTextTest, NamesTheArmedEvent) {
  const TextCase& c = GetParam();
  EXPECT_EQ(TrayText(c.command, c.time, c.date, c.waiting), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TrayTextTest,
    ::testing::Values(
        TextCase{"Armed", "calc", "09:05", "12/22/26", false, "Next: calc at 09:05 12/22/26"},
        TextCase{"ArmedEveryDay", "backup.sh -q", "23:59", "00/00/00", false,
                 "Next: backup.sh -q at 23:59 00/00/00"},
        // Armed by hand while the list waits: the armed event counts.
        TextCase{"ArmedWhileTheListWaits", "calc", "09:05", "12/22/26", true,
                 "Next: calc at 09:05 12/22/26"},
        TextCase{"NothingArmed", "", "", "", false, "Nothing armed"},
        TextCase{"CalledAndIdle", "calc", "", "", false, "Nothing armed"},
        TextCase{"WaitingForTomorrow", "noon", "", "", true, "WAITING FOR DAY CHANGE"}),
    [](const auto& info) { return std::string(info.param.name); });

class TrayStatusTest : public AppTest {};

TEST_F(TrayStatusTest, FollowsStartTheCallAndTheIdleEnd) {
  WriteFile(Ini(), Options("WarnPreEvent=0\nWarnPostEvent=0\n"));
  desk.SetNow(2026, 12, 22, 9, 0, 0);
  StartApp();
  EXPECT_EQ(TrayStatus(), "Nothing armed");
  Arm("calc", "09:05", "12/22/26");
  EXPECT_EQ(TrayStatus(), "Next: calc at 09:05 12/22/26");
  // The clock runs five minutes past the call so that the ticks after it get their chance to
  // repeat the text; the list of tooltips below shows that they do not.
  desk.AdvanceTo(FromCivil(2026, 12, 22, 9, 10));
  ASSERT_EQ(desk.Starts.size(), 1u);
  EXPECT_EQ(TrayStatus(), "Nothing armed");
  EXPECT_EQ(desk.Tooltips, (std::vector<std::string>{
                               "Nothing armed", "Next: calc at 09:05 12/22/26", "Nothing armed"}))
      << "the desktop hears each change once";
}

TEST_F(TrayStatusTest, RecycleListShowsTheNextEntryThenTheWaitForTomorrow) {
  WriteFile(Ini(), Options("RecycleList=1\nWarnPreEvent=0\nWarnPostEvent=0\n") +
                       "[cmdlist]\nCmdList1=+00/00/00  12:00  noon\n"
                       "CmdList2=+00/00/00  08:00  morning\n");
  desk.SetNow(2026, 12, 22, 7, 0, 0);
  TEventDialog& w = StartApp();
  // Index 0 is the 08:00 entry although the file lists noon first, because the box is sorted. By
  // 09:00 it has been called and noon is armed, shown with today's date in place of its 00/00/00.
  w.UserPick(IdCommandBox, 0);
  w.UserPress(IdStart);
  desk.AdvanceTo(FromCivil(2026, 12, 22, 9, 0));
  EXPECT_EQ(TrayStatus(), "Next: noon at 12:00 12/22/26");
  // At 13:00 both entries have been called today, so nothing is armed and the tooltip shows the
  // wait.
  desk.AdvanceTo(FromCivil(2026, 12, 22, 13, 0));
  EXPECT_EQ(TrayStatus(), "WAITING FOR DAY CHANGE");
  // The change of day ends the wait: by 01:00 the earliest entry is armed again, with the new
  // date.
  desk.AdvanceTo(FromCivil(2026, 12, 23, 1, 0));
  EXPECT_EQ(TrayStatus(), "Next: morning at 08:00 12/23/26");
}

// The tray sends the same command id as the window's Close button, so closing from either place
// takes one path through the program.
TEST_F(TrayStatusTest, TheTraysCloseIsTheCloseButton) {
  StartApp();
  EXPECT_EQ(TrayCloseCommand(), IdClose);
}

}  // namespace
