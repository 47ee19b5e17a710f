/*
 * Holds the layout of the five dialogs as data and gives each one out by its id. Build fills a map
 * with one entry per template, written in a fixed order: id, caption, rectangle, style, a string
 * and then the controls. DialogResource runs Build on its first call, keeps the map until the
 * process ends and returns references into it. Nothing changes the map afterwards, so text that
 * varies at run time starts out blank here.
 */
#include "templates/dialog_templates.h"

#include <map>
#include <stdexcept>

#include "platform/window_system/win_types.h"
#include "templates/control_ids.h"

// A const at namespace scope is private to its file by default; the extern declaration in the
// included header is what lets other files link to these two.
const char* const kMakerLine1 = "Tolvarek 1.0 for Linux desktops.";
// Each notice line has to fit one row of the About box, 142 units wide and 8 high; a longer text
// needs a taller control there.
const char* const kMakerLine2 = "Free to use; provided as is, without warranty.";

namespace {

using K = ControlKind;
// Every control below starts from these bits. Without WS_VISIBLE a control would exist but stay
// hidden.
constexpr uint32_t kChild = WS_CHILD | WS_VISIBLE;
// Shared by Options, About and the advisory. The main window spells out its own style because it
// is visible from creation and can be minimized, the pending dialog because it has no WS_SYSMENU
// and so no close box.
constexpr uint32_t kDialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;

// The order of the controls matters: it is the Tab order, and WS_GROUP opens a group that runs
// until the next control with WS_GROUP. Moving a row can change both.
std::map<int, DialogTemplate> Build() {
  std::map<int, DialogTemplate> t;

  // The combo box's height of 61 includes its dropped list, which is why it seems to overlap the
  // rows below. CBS_SORT orders entries by their text, so an index does not tell when an entry was
  // added. ES_UPPERCASE turns a typed "mo-fr" into "MO-FR", and for the SS_ICON control the text
  // "1" names an icon instead of being shown.
  t[IdMainDialog] = DialogTemplate{
      IdMainDialog,
      "Tolvarek - 1.0",
      {16, 51, 170, 90},
      WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX,
      "Tolvarek",
      {
          {K::GroupBox,
           IdListGroup,
           " &Event Command List ",
           {2, 1, 166, 27},
           kChild | BS_GROUPBOX},
          {K::ComboBox,
           IdCommandBox,
           "",
           {4, 13, 162, 61},
           kChild | CBS_DROPDOWN | CBS_AUTOHSCROLL | CBS_SORT | WS_VSCROLL | WS_GROUP | WS_TABSTOP},
          {K::GroupBox,
           IdTimeGroup,
           "Current Time / Date ------------ Event &Time / Date",
           {2, 31, 166, 26},
           kChild | BS_GROUPBOX},
          {K::Static, IdClockTime, "", {7, 43, 30, 12}, kChild | SS_CENTER},
          {K::Static, IdClockDate, "", {41, 43, 31, 12}, kChild | SS_LEFT | WS_GROUP},
          {K::Static, -1, "1", {77, 39, 16, 16}, kChild | SS_ICON},
          {K::Edit,
           IdTimeEdit,
           "",
           {100, 43, 24, 12},
           kChild | ES_LEFT | WS_BORDER | WS_GROUP | WS_TABSTOP},
          {K::Edit,
           IdDateEdit,
           "",
           {130, 43, 33, 12},
           kChild | ES_LEFT | ES_UPPERCASE | WS_BORDER | WS_TABSTOP},
          {K::PushButton,
           IdStart,
           "&Start",
           {5, 60, 48, 12},
           kChild | BS_DEFPUSHBUTTON | WS_TABSTOP},
          {K::PushButton, IdClose, "&Close", {61, 60, 48, 12}, kChild | BS_PUSHBUTTON | WS_TABSTOP},
          {K::PushButton,
           IdOptions,
           "&Options...",
           {117, 60, 48, 12},
           kChild | BS_PUSHBUTTON | WS_TABSTOP},
          {K::PushButton, IdAdd, "&Add", {5, 76, 48, 12}, kChild | BS_PUSHBUTTON | WS_TABSTOP},
          {K::PushButton,
           IdRemove,
           "&Remove",
           {61, 76, 48, 12},
           kChild | BS_PUSHBUTTON | WS_TABSTOP},
          {K::PushButton, IdHelp, "&Help", {117, 76, 48, 12}, kChild | BS_PUSHBUTTON | WS_TABSTOP},
      }};

  // Three statics form one sentence and must stay flush: the words span 3 to 57, the number 57 to
  // 71, and "seconds." starts at 71. Cancel has its own id, 407, so a handler for IdCancel alone
  // does not see this button.
  t[IdPendingDialog] = DialogTemplate{
      IdPendingDialog,
      "Pending Event",
      {15, 96, 145, 33},
      WS_POPUP | WS_CAPTION | DS_MODALFRAME,
      "",
      {
          {K::PushButton,
           IdPendingCancel,
           "Cancel",
           {108, 19, 34, 12},
           kChild | BS_DEFPUSHBUTTON | WS_TABSTOP},
          {K::Static,
           IdPendingCommand,
           "",
           {3, 4, 140, 11},
           kChild | SS_LEFT | WS_BORDER | WS_GROUP},
          {K::Static,
           -1,
           "Will be called in",
           {3, 21, 54, 8},
           kChild | SS_LEFTNOWORDWRAP | WS_GROUP},
          {K::Static, -1, "seconds.", {71, 21, 30, 8}, kChild | SS_LEFTNOWORDWRAP | WS_GROUP},
          {K::Static, IdPendingSeconds, "", {57, 21, 14, 8}, kChild | SS_CENTER | WS_GROUP},
      }};

  // WS_GROUP on Fast and on each Yes keeps the three radio pairs apart; without it, choosing Yes
  // would clear Fast. Iconize is drawn under Log Activity (49 + 12 = 61) but comes last in the Tab
  // order, so it needs a WS_TABSTOP of its own. The letters after & are all different here, and a
  // new control should take an unused one.
  t[IdOptionsDialog] = DialogTemplate{
      IdOptionsDialog,
      "Options",
      {18, 18, 154, 94},
      kDialogStyle,
      "",
      {
          {K::GroupBox, IdMiscGroup, " &Misc  ", {7, 2, 70, 73}, kChild | BS_GROUPBOX},
          {K::CheckBox,
           IdPreEvent,
           "P&re-Event ",
           {10, 13, 58, 12},
           kChild | BS_AUTOCHECKBOX | WS_GROUP | WS_TABSTOP},
          {K::CheckBox, IdPostEvent, "&Post-Event", {10, 25, 58, 12}, kChild | BS_AUTOCHECKBOX},
          {K::CheckBox, IdUseSound, "&Use Sound", {10, 37, 58, 12}, kChild | BS_AUTOCHECKBOX},
          {K::CheckBox, IdLogActivity, "&Log Activity", {10, 49, 58, 12}, kChild | BS_AUTOCHECKBOX},
          {K::GroupBox, IdClockGroup, " Cloc&k ", {84, 2, 63, 23}, kChild | BS_GROUPBOX},
          {K::RadioButton,
           IdClockFast,
           "Fast",
           {87, 11, 28, 12},
           kChild | BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP},
          {K::RadioButton, IdClockSlow, "Slow", {117, 11, 28, 12}, kChild | BS_AUTORADIOBUTTON},
          {K::GroupBox,
           IdCallListGroup,
           " Call &From List",
           {84, 27, 63, 23},
           kChild | BS_GROUPBOX},
          {K::RadioButton,
           IdCallListYes,
           "Yes",
           {87, 37, 28, 12},
           kChild | BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP},
          {K::RadioButton, IdCallListNo, "No", {117, 37, 28, 12}, kChild | BS_AUTORADIOBUTTON},
          {K::GroupBox, IdRecycleGroup, " Rec&ycle List ", {84, 52, 63, 23}, kChild | BS_GROUPBOX},
          {K::RadioButton,
           IdRecycleYes,
           "Yes",
           {87, 62, 28, 12},
           kChild | BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP},
          {K::RadioButton, IdRecycleNo, "No", {117, 62, 28, 12}, kChild | BS_AUTORADIOBUTTON},
          {K::PushButton,
           IdClose,
           "&Close",
           {3, 80, 34, 12},
           kChild | BS_DEFPUSHBUTTON | WS_TABSTOP},
          {K::PushButton,
           IdCancel,
           "Cancel",
           {41, 80, 34, 12},
           kChild | BS_PUSHBUTTON | WS_TABSTOP},
          {K::PushButton, IdAbout, "&About", {79, 80, 34, 12}, kChild | BS_PUSHBUTTON | WS_TABSTOP},
          {K::PushButton,
           IdViewLog,
           "&View Log",
           {117, 80, 35, 12},
           kChild | BS_PUSHBUTTON | WS_TABSTOP},
          {K::CheckBox,
           IdIconize,
           "&Iconize Event",
           {10, 61, 58, 12},
           kChild | BS_AUTOCHECKBOX | WS_TABSTOP},
      }};

  t[IdAboutDialog] = DialogTemplate{
      IdAboutDialog,
      "About Tolvarek",
      {15, 77, 142, 92},
      kDialogStyle,
      "",
      {
          {K::PushButton, IdClose, "&Close", {54, 77, 34, 12}, kChild | BS_PUSHBUTTON | WS_TABSTOP},
          {K::Static, -1, "", {0, 3, 142, 8}, kChild | SS_CENTER | WS_GROUP},
          {K::Static,
           -1,
           "designed to start applications on a date ",
           {0, 13, 142, 8},
           kChild | SS_CENTER | WS_GROUP},
          {K::Static,
           -1,
           "and time specified by the user. ",
           {0, 24, 142, 8},
           kChild | SS_CENTER | WS_GROUP},
          {K::Static,
           -1,
           "NOT for use in CRITICAL applications.",
           {0, 38, 142, 8},
           kChild | SS_CENTER | WS_GROUP},
          {K::Static, -1, kMakerLine1, {0, 52, 142, 8}, kChild | SS_CENTER | WS_GROUP},
          {K::Static, -1, kMakerLine2, {0, 62, 142, 8}, kChild | SS_CENTER | WS_GROUP},
      }};

  // Continue carries IdCancel, so the button, Escape and the close box all arrive as one command.
  // The details field is 17 units high, room for two lines of 8.
  t[IdAdvisoryDialog] = DialogTemplate{
      IdAdvisoryDialog,
      "Post Event Advisory",
      {21, 100, 183, 52},
      kDialogStyle,
      "",
      {
          {K::Static, IdAdvisorySummary, "", {3, 5, 177, 8}, kChild | SS_LEFT | WS_GROUP},
          {K::Static, IdAdvisoryDetails, "", {3, 15, 177, 17}, kChild | SS_LEFT | WS_GROUP},
          {K::PushButton,
           IdCancel,
           "&Continue",
           {61, 38, 60, 12},
           kChild | BS_DEFPUSHBUTTON | WS_TABSTOP},
      }};
  return t;
}

}  // namespace

const DialogTemplate& DialogResource(int id) {
  // Built on first use and only once, even if two threads arrive together; the language guarantees
  // that for a local static.
  static const std::map<int, DialogTemplate> templates = Build();
  // The ids have a gap: 104 throws here, where operator[] on a non-const map would quietly add an
  // empty template.
  return templates.at(id);
}
