// The schedule model: entries kept in the list's order with their kinds, the
// command box drawing them, and the wait for tomorrow held by the schedule.
#include "scheduler/schedule_model.h"

#include <gtest/gtest.h>

#include "platform/os/local_time.h"
#include "templates/control_ids.h"
#include "tests/support/app_fixture.h"

namespace {

// The leading mark alone does not settle the kind: "=00/05/27" begins like a dated entry, yet its
// 00 month makes it EveryDay. The empty entry has no date field to read and falls to Dated.
TEST(EntryKindTest, ReadFromTheDateField) {
  struct Case {
    const char* entry;
    EntryKind kind;
  } cases[] = {
      {"=12/24/26  18:00  party", EntryKind::Dated},
      {"+00/00/00  07:30  backup", EntryKind::EveryDay},
      // The readers take any 00 month as every day.
      {"=00/05/27  07:30  backup", EntryKind::EveryDay},
      {"*Mo-Fr     08:00  work", EntryKind::Recurring},
      {"*12/24/**  18:00  eve", EntryKind::Recurring},
      {"", EntryKind::Dated},
  };
  for (const Case& c : cases) EXPECT_EQ(KindOf(c.entry), c.kind) << c.entry;
}

TEST(ScheduleModelTest, EntriesStayInTheListsOrderWithTheirKinds) {
  ScheduleModel m;
  m.SetEntries(
      {"=12/24/26  18:00  b", "*Mo-Fr     08:00  w", "+00/00/00  07:30  A", "+00/00/00  07:30  a"});
  // Letters without regard to case; equal texts keep the order they came in.
  EXPECT_EQ(m.Entries(), (std::vector<std::string>{"*Mo-Fr     08:00  w", "+00/00/00  07:30  A",
                                                   "+00/00/00  07:30  a", "=12/24/26  18:00  b"}));
  // Revision is compared as a difference, so the test does not depend on how many steps SetEntries
  // itself counts.
  uint64_t before = m.Revision();
  // AddEntry returns the index where the entry landed. "A" and "a" compare equal at 1 and 2, so a
  // further "a" goes to 3 and pushes the dated entry to 4.
  EXPECT_EQ(m.AddEntry("+00/00/00  07:30  a"), 3) << "after its equals";
  // The order is that of the text, not of the calendar: "=01/02/27" is the later day but sorts
  // before "=12/24/26" and takes its index 4.
  EXPECT_EQ(m.AddEntry("=01/02/27  09:00  c"), 4);
  m.RemoveEntry(0);
  m.RemoveEntry(99);
  EXPECT_EQ(m.Revision(), before + 3) << "each change counted, the refused removal not";
  ASSERT_EQ(m.Count(), 5);
  // After two insertions and a removal at the front, a kind that had not moved along with its
  // entry would show here as a mismatch.
  for (int i = 0; i < m.Count(); ++i) EXPECT_EQ(m.Kind(i), KindOf(*m.Entry(i))) << i;
  // An index outside the list gives null at either end, so a caller must check before it
  // dereferences.
  EXPECT_EQ(m.Entry(5), nullptr);
  EXPECT_EQ(m.Entry(-1), nullptr);
}

class ScheduleOnScreenTest : public AppTest {};

TEST_F(ScheduleOnScreenTest, TheCommandBoxDrawsTheSchedulesEntries) {
  WriteFile(Ini(), List({"=12/24/26  18:00  b", "+00/00/00  07:30  a"}));
  TEventDialog& w = StartApp();
  // The addresses are compared, not the contents: an entry added through the box or through the
  // schedule is then seen by both, as the next lines check from each side.
  EXPECT_EQ(&w.CommandBox->Items(), &app->Schedule().Entries()) << "shown, not copied";
  w.CommandBox->AddString("=12/25/26  10:00  c");
  app->Schedule().AddEntry("+00/00/00  06:00  d");
  EXPECT_EQ(w.CommandBox->GetCount(), 4);
  EXPECT_EQ(*w.CommandBox->Item(0), "+00/00/00  06:00  d");
  EXPECT_EQ(app->Schedule().Entries().back(), "=12/25/26  10:00  c");
  EXPECT_EQ(w.CommandBox->ItemsRevision(), app->Schedule().Revision());
}

TEST_F(ScheduleOnScreenTest, TheWaitForTomorrowIsTheSchedulesNotTheBoxText) {
  const std::string options = Options("RecycleList=1\nWarnPreEvent=0\nWarnPostEvent=0\n");
  struct Case {
    const char* name;
    bool waits;  // Recycle List has called today's only entry
    const char* typed;
    bool asked;
  } cases[] = {
      {"waiting, then the box typed over", true, "xterm", true},
      {"not waiting, the waiting text typed", false, "WAITING FOR DAY CHANGE", false},
  };
  for (const Case& c : cases) {
    WriteFile(Ini(), options + List({"+00/00/00  07:30  backup"}));
    desk.SetNow(2026, 12, 22, 7, 0, 0);
    // The desktop outlives the cases, so boxes left from the first would be counted in the second.
    desk.Boxes.clear();
    TEventDialog& w = StartApp();
    if (c.waits) {
      // From 07:00, Start arms the 07:30 entry and the clock runs to 07:31. Its call is then made,
      // and with no other entry left today the schedule begins to wait.
      w.UserPick(IdCommandBox, 0);
      w.UserPress(IdStart);
      desk.AdvanceTo(FromCivil(2026, 12, 22, 7, 31));
    }
    EXPECT_EQ(app->Schedule().Waiting(), c.waits) << c.name;
    w.UserType(IdCommandBox, c.typed);
    // No keeps the program running, so a case that asks must not have posted a quit, and one that
    // does not ask must have.
    desk.Answer("Event Armed", IDNO);
    w.UserEscape();
    EXPECT_EQ(desk.BoxesCaptioned("Event Armed").size(), c.asked ? 1u : 0u) << c.name;
    EXPECT_EQ(app->QuitPosted(), !c.asked) << c.name;
    EndApp();
  }
}

}  // namespace
