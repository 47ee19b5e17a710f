/*
 * Presses Start with one event already armed and a bad time, date, entry line or empty command,
 * and expects a warning and no other effect. The rows of RefusedStart each give the fields to type
 * and the caption of the box they must raise. The first event is then run to its call, and a
 * separate test spoils three fields at once.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/os/local_time.h"
#include "tests/support/app_fixture.h"

namespace {

struct RefusedStart {
  const char* name;
  // May be a whole entry line carrying its own date and time, which is why BadEntryTime leaves the
  // other two fields empty.
  const char* command;
  const char* time;
  const char* date;
  const char* warning;
};

class RefusedStartTest : public AppTest, public ::testing::WithParamInterface<RefusedStart> {};

// A Start refused by any of the three readers leaves the armed event as it was.
TEST_P(RefusedStartTest, LeavesTheArmedEventAsItWas) {
  const RefusedStart& c = GetParam();
  WriteFile(Ini(), Options("WarnPreEvent=0\nWarnPostEvent=0\n"));
  desk.SetNow(2026, 12, 22, 9, 0, 5);
  StartApp();
  Arm("rec A", "09:01", "12/22/26");
  ASSERT_STREQ(app->EventCommand, "rec A");
  desk.Answer(c.warning, IDOK);
  Arm(c.command, c.time, c.date);
  ASSERT_EQ(desk.BoxesCaptioned(c.warning).size(), 1u);
  EXPECT_STREQ(app->EventCommand, "rec A");
  EXPECT_STREQ(app->EventTime, "09:01");
  EXPECT_STREQ(app->EventDate, "12/22/26");
  // Past 09:01 the old event must really be called, and alone: in BadDate the refused event had
  // that same minute.
  desk.AdvanceTo(FromCivil(2026, 12, 22, 9, 2));
  ASSERT_EQ(desk.Starts.size(), 1u);
  EXPECT_EQ(desk.Starts[0].command, "rec A");
}

INSTANTIATE_TEST_SUITE_P(
    Fields, RefusedStartTest,
    ::testing::Values(RefusedStart{"BadTime", "rec B", "25:99", "12/22/26", "Invalid Time"},
                      RefusedStart{"BadDate", "rec B", "09:01", "13/45/26", "Invalid Date"},
                      RefusedStart{"BadEntryTime", "=12/22/26  25:01  rec B", "", "",
                                   "Invalid Time"},
                      RefusedStart{"NoCommand", "", "09:30", "12/23/26", "Invalid Command Line"}),
    [](const auto& info) { return std::string(info.param.name); });

// Only one warning for one Start, in the readers' order: the command first.
TEST_F(RefusedStartTest, WarnsForTheFirstRefusedFieldOnly) {
  StartApp();
  desk.Answer("Invalid Command Line", IDOK);
  Arm("", "25:99", "13/45/26");
  EXPECT_EQ(desk.BoxesCaptioned("Invalid Command Line").size(), 1u);
  EXPECT_TRUE(desk.BoxesCaptioned("Invalid Time").empty());
  EXPECT_TRUE(desk.BoxesCaptioned("Invalid Date").empty());
}

}  // namespace
