// The armed event's one writer: each change told once, a write that changes
// nothing told not at all, and texts that never outgrow their buffers.
#include "scheduler/current_event.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Recorded : CurrentEvent {
  Recorded() {
    Changed = [this] {
      seen.push_back(std::string(EventCommand) + "|" + EventTime + "|" + EventDate);
    };
  }
  std::vector<std::string> seen;
};

TEST(CurrentEventTest, EachChangeIsToldOnceAndNoChangeNotAtAll) {
  Recorded e;
  e.Arm("calc", "09:05", "12/22/26");
  e.Arm("calc", "09:05", "12/22/26");
  e.Disarm();
  e.Disarm();
  e.Clear();
  e.Clear();
  EXPECT_EQ(e.seen, (std::vector<std::string>{"calc|09:05|12/22/26", "calc||", "||"}));
}

TEST(CurrentEventTest, DisarmKeepsTheCommandForTheReportOfItsCall) {
  Recorded e;
  e.Arm("notepad readme.txt", "18:00", "12/24/26");
  CurrentEvent::Fields before = e.Saved();
  e.Disarm();
  EXPECT_FALSE(e.Armed());
  EXPECT_STREQ(e.EventCommand, "notepad readme.txt");
  e.Arm(before);
  EXPECT_TRUE(e.Armed());
  EXPECT_STREQ(e.EventTime, "18:00");
  EXPECT_STREQ(e.EventDate, "12/24/26");
}

TEST(CurrentEventTest, LongTextsAreCutToTheirBuffersOnACharacterBoundary) {
  Recorded e;
  // 200 two-byte characters are 400 bytes: more than the 321 the buffer holds.
  std::string command;
  for (int i = 0; i < 200; ++i) command += "\xc3\xa9";
  e.Arm(command, "09:05:59", "12/22/2026");
  EXPECT_LT(std::string(e.EventCommand).size(), sizeof e.EventCommand);
  EXPECT_EQ(std::string(e.EventCommand).size() % 2, 0u) << "no half character at the cut";
  EXPECT_STREQ(e.EventTime, "09:05");
  EXPECT_STREQ(e.EventDate, "12/22/20");
}

}  // namespace
