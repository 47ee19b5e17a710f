#include "platform/window_system/control_names.h"

#include <gtest/gtest.h>

#include "templates/control_ids.h"
#include "templates/dialog_templates.h"

namespace {

struct NameCase {
  const char* row;
  int dialog;
  int control;
  std::string name;  // empty: the shown text speaks for itself
  std::string description;
  std::string group;  // the spoken title of the group that holds it, empty for none
};

// The group title and the name of the control with id in template dialog.
std::pair<std::string, ControlName> Reading(int dialog, int id) {
  const DialogTemplate& t = DialogResource(dialog);
  std::vector<ControlName> names = ControlNames(t);
  EXPECT_EQ(names.size(), t.controls.size());
  for (size_t i = 0; i < t.controls.size(); ++i)
    if (t.controls[i].id == id) {
      const ControlName& n = names[i];
      std::string group =
          n.group >= 0 ? SpokenText(t.controls[static_cast<size_t>(n.group)].text) : "";
      return {group, n};
    }
  ADD_FAILURE() << "no control " << id << " in " << dialog;
  return {};
}

TEST(ControlNamesTest, EveryControlIsCalledAfterItsTextItsLabelOrItsGroup) {
  const NameCase cases[] = {
      {"command_box_after_its_group", IdMainDialog, IdCommandBox, "Event Command List", "",
       "Event Command List"},
      {"time_field_after_its_half_of_the_title", IdMainDialog, IdTimeEdit, "Event Time", "",
       "Current Time / Date Event Time / Date"},
      {"date_field", IdMainDialog, IdDateEdit, "Event Date", "",
       "Current Time / Date Event Time / Date"},
      {"clock_shows_the_time_described", IdMainDialog, IdClockTime, "", "Current Time",
       "Current Time / Date Event Time / Date"},
      {"clock_date", IdMainDialog, IdClockDate, "", "Current Date",
       "Current Time / Date Event Time / Date"},
      {"button_without_its_mark", IdMainDialog, IdOptions, "Options...", "", ""},
      {"check_box_without_the_blank", IdOptionsDialog, IdPreEvent, "Pre-Event", "", "Misc"},
      {"yes_of_call_from_list", IdOptionsDialog, IdCallListYes, "Yes", "", "Call From List"},
      {"yes_of_recycle_list", IdOptionsDialog, IdRecycleYes, "Yes", "", "Recycle List"},
      {"no_of_recycle_list", IdOptionsDialog, IdRecycleNo, "No", "", "Recycle List"},
      {"clock_rate", IdOptionsDialog, IdClockSlow, "Slow", "", "Clock"},
      // Inside the Misc frame but last in the template, and last in the tab order.
      {"iconize_after_the_buttons", IdOptionsDialog, IdIconize, "Iconize Event", "", ""},
      {"countdown_cancel", IdPendingDialog, IdPendingCancel, "Cancel", "", ""},
      {"countdown_seconds_shown", IdPendingDialog, IdPendingSeconds, "", "", ""},
  };
  for (const NameCase& c : cases) {
    auto [group, n] = Reading(c.dialog, c.control);
    EXPECT_EQ(n.name, c.name) << c.row;
    EXPECT_EQ(n.description, c.description) << c.row;
    EXPECT_EQ(group, c.group) << c.row;
  }
}

TEST(ControlNamesTest, SpokenTextsLoseMarksDashesAndStrayBlanks) {
  EXPECT_EQ(SpokenText(" &Event Command List "), "Event Command List");
  EXPECT_EQ(SpokenText("Current Time / Date ------------ Event &Time / Date"),
            "Current Time / Date Event Time / Date");
  EXPECT_EQ(SpokenText(" &Misc  "), "Misc");
  EXPECT_EQ(SpokenText("Fish && Chips"), "Fish & Chips");
  EXPECT_EQ(SpokenText("---"), "");
}

// A group's members end at the first control outside its frame, so the
// order a reader walks is the template's, which is the tab order.
TEST(ControlNamesTest, GroupsHoldOnlyWhatFollowsThemInsideTheirFrame) {
  for (int dialog :
       {IdMainDialog, IdPendingDialog, IdOptionsDialog, IdAboutDialog, IdAdvisoryDialog}) {
    const DialogTemplate& t = DialogResource(dialog);
    std::vector<ControlName> names = ControlNames(t);
    for (size_t i = 0; i < names.size(); ++i) {
      if (names[i].group < 0) continue;
      auto g = static_cast<size_t>(names[i].group);
      EXPECT_EQ(t.controls[g].kind, ControlKind::GroupBox) << dialog << " " << i;
      for (size_t j = g + 1; j < i; ++j) EXPECT_EQ(names[j].group, names[i].group) << dialog;
    }
  }
}

}  // namespace
