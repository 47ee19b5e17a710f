#include "platform/window_system/control_names.h"

#include <gtest/gtest.h>

#include "platform/window_system/win_types.h"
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
      // Last in the template (and the tab order), but read inside the Misc frame it stands in.
      {"iconize_after_the_buttons", IdOptionsDialog, IdIconize, "Iconize Event", "", "Misc"},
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

// A field is reached by its label's letter only when the label leads to it:
// the group's letter goes to the time field, never to the date field after it.
TEST(ControlNamesTest, AFieldHasTheLetterOfTheLabelThatLeadsToIt) {
  const struct {
    int dialog;
    int control;
    char key;
  } cases[] = {
      {IdMainDialog, IdCommandBox, 'e'},
      {IdMainDialog, IdTimeEdit, 't'},
      {IdMainDialog, IdDateEdit, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Reading(c.dialog, c.control).second.key, c.key) << c.control;

  using K = ControlKind;
  const uint32_t stop = WS_TABSTOP;
  const DialogTemplate t{1,
                         "",
                         {0, 0, 100, 100},
                         0,
                         "",
                         {{K::Static, 1, "&Name", {0, 0, 20, 8}, 0},
                          {K::Edit, 2, "", {0, 10, 20, 8}, stop},
                          {K::Edit, 3, "", {0, 20, 20, 8}, stop},
                          {K::Static, 4, "&Path", {0, 30, 20, 8}, 0},
                          {K::PushButton, 5, "", {0, 40, 20, 8}, stop},
                          {K::Edit, 6, "", {0, 50, 20, 8}, stop},
                          {K::Static, 7, "&Unstopped", {0, 60, 20, 8}, 0},
                          {K::Edit, 8, "", {0, 70, 20, 8}, 0},
                          {K::Edit, 9, "", {0, 80, 20, 8}, stop}}};
  std::vector<ControlName> names = ControlNames(t);
  std::string keys;
  for (const ControlName& n : names) keys += n.key ? n.key : '.';
  // The letter goes past a field that is no tab stop to the next that is.
  EXPECT_EQ(keys, ".n......u");
}

TEST(ControlNamesTest, SpokenTextsLoseMarksDashesAndStrayBlanks) {
  EXPECT_EQ(SpokenText(" &Event Command List "), "Event Command List");
  EXPECT_EQ(SpokenText("Current Time / Date ------------ Event &Time / Date"),
            "Current Time / Date Event Time / Date");
  EXPECT_EQ(SpokenText(" &Misc  "), "Misc");
  EXPECT_EQ(SpokenText("Fish && Chips"), "Fish & Chips");
  EXPECT_EQ(SpokenText("---"), "");
}

// A group holds exactly the controls after it that stand inside its frame:
// what a reader finds in a group is what the eye sees in it.
TEST(ControlNamesTest, GroupsHoldWhatStandsInsideTheirFrame) {
  for (int dialog :
       {IdMainDialog, IdPendingDialog, IdOptionsDialog, IdAboutDialog, IdAdvisoryDialog}) {
    const DialogTemplate& t = DialogResource(dialog);
    std::vector<ControlName> names = ControlNames(t);
    for (size_t i = 0; i < names.size(); ++i) {
      const ControlTemplate& c = t.controls[i];
      if (c.kind == ControlKind::GroupBox) continue;
      int frame = -1;
      for (size_t g = 0; g < i; ++g) {
        const DialogRect& r = t.controls[g].rect;
        // Its top within the frame: a combo box's rectangle includes its drop-down list.
        if (t.controls[g].kind == ControlKind::GroupBox && c.rect.x >= r.x && c.rect.y >= r.y &&
            c.rect.x + c.rect.cx <= r.x + r.cx && c.rect.y < r.y + r.cy)
          frame = static_cast<int>(g);
      }
      EXPECT_EQ(names[i].group, frame) << dialog << " control " << c.id;
    }
  }
}

}  // namespace
