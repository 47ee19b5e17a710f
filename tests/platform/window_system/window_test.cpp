/*
 * Drives windows built from the dialog templates and reads back what their controls hold: list
 * order and selection, typed text, radio groups, check boxes, and the commands that keys and
 * buttons send. A test makes a TWindow from a template, fetches a control by its id, and then acts
 * either through the window's User calls, which respect typing limits and a disabled window, or
 * through the control's own methods, as the program would. The order of list texts is also checked
 * alone against a simple reference comparison, and the templates against a table of their control
 * ids.
 */
#include "platform/window_system/window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string_view>
#include <vector>

#include "platform/window_system/application.h"
#include "platform/window_system/services.h"
#include "templates/control_ids.h"
#include "templates/dialog_templates.h"
#include "tests/support/app_fixture.h"

namespace {

class WindowTest : public PlatformTest {};

TEST_F(WindowTest, ComboBoxKeepsItemsSortedWithDuplicatesAfterTheirTwins) {
  TWindow w(shell, DialogResource(IdMainDialog));
  auto* box = w.Control<TComboBox>(IdCommandBox);
  for (const char* s : {"=12/01/92  08:00  b", "+00/00/00  07:30  a", "=01/15/93  09:00  c",
                        "=12/01/92  08:00  b", "+00/00/00  06:00  z"})
    box->AddString(s);
  // Entries sort as plain text, not by date: "+" comes before "=", and 01/15/93 stands ahead of
  // 12/01/92 because the month is compared first. Equal entries are both kept.
  std::vector<std::string> expected = {"+00/00/00  06:00  z", "+00/00/00  07:30  a",
                                       "=01/15/93  09:00  c", "=12/01/92  08:00  b",
                                       "=12/01/92  08:00  b"};
  EXPECT_EQ(box->Items(), expected);
  char buf[100];
  // The result is the length without the closing null: 1 + 8 + 2 + 5 + 2 + 1 = 19. Five entries
  // make 0 to 4 the valid indexes; others give -1.
  EXPECT_EQ(box->GetString(2, buf, sizeof buf), 19);
  EXPECT_STREQ(buf, "=01/15/93  09:00  c");
  EXPECT_EQ(box->GetString(5, buf, sizeof buf), -1);
  EXPECT_EQ(box->GetString(-1, buf, sizeof buf), -1);
}

TEST_F(WindowTest, ComboBoxSetTextSelectsFirstItemBeginningWithIt) {
  TWindow w(shell, DialogResource(IdMainDialog));
  auto* box = w.Control<TComboBox>(IdCommandBox);
  box->Transfer({"=12/24/92  18:00  pbrush.exe", "+00/00/00  08:15  calc.exe"});
  EXPECT_EQ(box->GetSelIndex(), -1);
  EXPECT_EQ(box->GetText(), "");

  // Sorting has put the "+" entry at 0 and the "=" entry at 1. The beginning is enough to select
  // an entry, and the edit part then shows the whole of it.
  box->SetText("=12/24");
  EXPECT_EQ(box->GetSelIndex(), 1);
  EXPECT_EQ(box->GetText(), "=12/24/92  18:00  pbrush.exe");

  box->SetText("calc.exe");  // matches no entry: the text goes into the edit part
  // "calc.exe" does occur inside entry 0, but only the beginning of an entry counts.
  EXPECT_EQ(box->GetSelIndex(), -1);
  EXPECT_EQ(box->GetText(), "calc.exe");
  EXPECT_TRUE(box->TextSelected());

  // Every entry begins with the empty text, so it needs a rule of its own: it clears the box and
  // selects nothing.
  box->SetText("");
  EXPECT_EQ(box->GetText(), "");
  EXPECT_EQ(box->GetSelIndex(), -1);
}

TEST_F(WindowTest, ComboBoxTransferSortsAsAddingOneByOne) {
  const std::vector<std::vector<std::string>> cases = {
      {"=b", "+A", "+a", "=B", "+a2", "+A", "=a-", "=a_", "+\xc3\xa9", "+Z", "+z", ""},
      {"+00/00/00  09:00  Calc", "+00/00/00  09:00  calc", "=12/24/92  18:00  x",
       "+00/00/00  08:59  y"},
      {"+a", "+b", "+c"},
  };
  // Adding one by one is the reference. "+A", "+a" and "+A" differ only in case and count as
  // equal, so they keep the order they were given in; filling the box in one go has to preserve
  // that order as well.
  for (const auto& items : cases) {
    TWindow w(nullptr, DialogResource(IdMainDialog));
    auto* one = w.Control<TComboBox>(IdCommandBox);
    for (const std::string& e : items) one->AddString(e);
    TWindow v(nullptr, DialogResource(IdMainDialog));
    auto* all = v.Control<TComboBox>(IdCommandBox);
    all->Transfer(items);
    EXPECT_EQ(all->Items(), one->Items());
  }
}

TEST(ListTextLessTest, OrdersAsItsLettersLowered) {
  // The same as comparing the texts lowered byte by byte, wherever the first
  // difference or a difference of case stands (within or past eight bytes).
  auto lowered = [](std::string_view a, std::string_view b) {
    // std::tolower is undefined for negative values, and a byte such as \xc3 is negative where
    // char is signed, hence the inner cast. The outer one makes such bytes sort after the ASCII
    // letters.
    auto low = [](char c) {
      return static_cast<unsigned char>(std::tolower(static_cast<unsigned char>(c)));
    };
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [&](char x, char y) { return low(x) < low(y); });
  };
  const std::vector<std::string> texts = {"",
                                          "+",
                                          "+a",
                                          "+A",
                                          "+abcdefg",
                                          "+ABCDEFG",
                                          "+abcdefgh",
                                          "+abcdefgH",
                                          "+abcdefgI",
                                          "=12/24/92  18:00  Calc",
                                          "=12/24/92  18:00  calc",
                                          "=12/24/92  18:00  calc.exe",
                                          "=12/24/92  18:01  a",
                                          "=12/24/92  18:00  \xc3\xa9",
                                          "=12/24/92  18:00  [",
                                          "=12/24/92  18:00  _",
                                          "+0123456789abcdefXYZ",
                                          "+0123456789ABCDEFxyz",
                                          "+0123456789abcdefxyz!"};
  // Each pair is tried both ways round, and each text against itself, where the answer must be
  // false as sorting requires. "[" and "_" lie between the upper and the lower case letters, so
  // they show that letters are lowered and not raised: "[" comes before "calc" but would come
  // after "CALC".
  for (const auto& a : texts)
    for (const auto& b : texts) EXPECT_EQ(ListTextLess(a, b), lowered(a, b)) << a << " < " << b;
}

TEST_F(WindowTest, ComboBoxPickDeleteAndSelection) {
  TWindow w(shell, DialogResource(IdMainDialog));
  auto* box = w.Control<TComboBox>(IdCommandBox);
  box->Transfer({"+a", "+b", "+c"});
  w.UserPick(IdCommandBox, 1);
  EXPECT_EQ(box->GetText(), "+b");
  EXPECT_EQ(box->GetSelIndex(), 1);
  box->DeleteString(0);
  // The selection follows its entry: "+b" moved from index 1 to 0 when "+a" went.
  EXPECT_EQ(box->GetSelIndex(), 0);
  box->DeleteString(-1);  // nothing happens
  EXPECT_EQ(box->GetCount(), 2);
  box->DeleteString(0);
  // This time the selected entry itself was deleted, and the selection does not pass on to "+c",
  // which takes its place.
  EXPECT_EQ(box->GetSelIndex(), -1);
}

TEST_F(WindowTest, TypingLimitsAndUpperCase) {
  TWindow w(shell, DialogResource(IdMainDialog));
  auto* time = w.Control<TEdit>(IdTimeEdit);
  auto* date = w.Control<TEdit>(IdDateEdit);
  auto* box = w.Control<TComboBox>(IdCommandBox);
  time->SetTextLimit(5);
  date->SetTextLimit(8);
  box->SetTextLimit(80);
  // Typing stops at the limit and keeps what came before it: five characters of the time, eight of
  // the date. The date is also turned to upper case on the way in, while the time and command
  // fields take the text as typed.
  w.UserType(IdTimeEdit, "12:345678");
  w.UserType(IdDateEdit, "ab/cd/efgh");
  w.UserType(IdCommandBox, std::string(100, 'x'));
  EXPECT_EQ(time->GetText(), "12:34");
  EXPECT_EQ(date->GetText(), "AB/CD/EF");
  EXPECT_EQ(box->GetText().size(), 80u);
  // The program itself may set longer texts; only typing is limited.
  box->SetText(std::string(98, 'y'));
  EXPECT_EQ(box->GetText().size(), 98u);
}

TEST_F(WindowTest, EditLineCopyFailsWhenEmptyOrTooLong) {
  TWindow w(shell, DialogResource(IdMainDialog));
  auto* time = w.Control<TEdit>(IdTimeEdit);
  // Room for five characters and the closing null: "12:30" just fits. One character more makes the
  // copy fail rather than deliver a shortened time, and an empty field fails too, so the caller
  // can't take it for a valid line.
  char buf[6];
  EXPECT_FALSE(time->GetLine(buf, sizeof buf));
  time->Insert("12:30");
  EXPECT_TRUE(time->GetLine(buf, sizeof buf));
  EXPECT_STREQ(buf, "12:30");
  time->Insert("x");
  EXPECT_FALSE(time->GetLine(buf, sizeof buf));
  time->DeleteLine();
  EXPECT_EQ(time->GetText(), "");
}

TEST_F(WindowTest, RadioGroupsFollowTheGroupMarks) {
  TWindow w(shell, DialogResource(IdOptionsDialog));
  auto* fast = w.Control<TRadioButton>(IdClockFast);
  auto* slow = w.Control<TRadioButton>(IdClockSlow);
  auto* yes = w.Control<TRadioButton>(IdCallListYes);
  fast->SetCheck(1);
  yes->SetCheck(1);
  w.UserClick(IdClockSlow);
  EXPECT_EQ(fast->GetCheck(), 0);
  EXPECT_EQ(slow->GetCheck(), 1);
  EXPECT_EQ(yes->GetCheck(), 1);  // another group
  std::vector<int> ids;
  // Asked for through its second button, the group still comes back whole and in template order.
  for (auto* r : w.RadioGroup(IdRecycleNo)) ids.push_back(r->Id());
  EXPECT_EQ(ids, (std::vector<int>{IdRecycleYes, IdRecycleNo}));
}

TEST_F(WindowTest, AutoCheckBoxToggles) {
  TWindow w(shell, DialogResource(IdOptionsDialog));
  auto* box = w.Control<TCheckBox>(IdUseSound);
  w.UserClick(IdUseSound);
  EXPECT_EQ(box->GetCheck(), 1);
  w.UserClick(IdUseSound);
  EXPECT_EQ(box->GetCheck(), 0);
  box->SetCheck(2);  // as a hand-edited file may give it
  EXPECT_EQ(box->GetCheck(), 2);
  w.UserClick(IdUseSound);
  // A click on state 2 gives 1, not 0: only a box at exactly 1 is cleared by a click.
  EXPECT_EQ(box->GetCheck(), 1);
}

TEST_F(WindowTest, EnterPressesFocusedOrDefaultButtonEscapeSendsCancel) {
  TWindow w(shell, DialogResource(IdOptionsDialog));
  std::vector<int> got;
  for (int id : {IdClose, IdCancel, IdAbout, IdViewLog})
    w.OnCommand(id, [&got, id] { got.push_back(id); });
  w.UserEnter(0);           // nothing focused: the default button, Close
  w.UserEnter(IdUseSound);  // a check box focused: still the default
  w.UserEnter(IdAbout);     // a push button focused takes Enter
  // Escape and the close box both send IdCancel, although the default button that Enter presses is
  // Close.
  w.UserEscape();
  w.UserCloseBox();
  EXPECT_EQ(got, (std::vector<int>{IdClose, IdClose, IdAbout, IdCancel, IdCancel}));
}

TEST_F(WindowTest, DisabledWindowIgnoresTheUser) {
  TWindow w(shell, DialogResource(IdMainDialog));
  int pressed = 0;
  w.OnCommand(IdStart, [&] { ++pressed; });
  WindowState::Enable(w, false);
  w.UserPress(IdStart);
  w.UserType(IdTimeEdit, "x");
  EXPECT_EQ(pressed, 0);
  EXPECT_EQ(w.Control<TEdit>(IdTimeEdit)->GetText(), "");
  WindowState::Enable(w, true);
  w.UserPress(IdStart);
  // One press, not two: what the user did while the window was disabled is dropped, not held back
  // until it is enabled again.
  EXPECT_EQ(pressed, 1);
}

// The order of the ids is compared as well as their presence, since code may reach a control by
// its position, as the last check here does. Controls listed as -1 share that number and can't be
// told apart by id.
TEST_F(WindowTest, TemplatesKeepTheirControlsInOrder) {
  struct Case {
    int id;
    const char* caption;
    std::vector<int> controls;
  } cases[] = {
      {IdMainDialog,
       "Tolvarek - 1.0",
       {IdListGroup, IdCommandBox, IdTimeGroup, IdClockTime, IdClockDate, -1, IdTimeEdit,
        IdDateEdit, IdStart, IdClose, IdOptions, IdAdd, IdRemove, IdHelp}},
      {IdPendingDialog,
       "Pending Event",
       {IdPendingCancel, IdPendingCommand, -1, -1, IdPendingSeconds}},
      {IdOptionsDialog,
       "Options",
       {IdMiscGroup, IdPreEvent, IdPostEvent, IdUseSound, IdLogActivity, IdClockGroup, IdClockFast,
        IdClockSlow, IdCallListGroup, IdCallListYes, IdCallListNo, IdRecycleGroup, IdRecycleYes,
        IdRecycleNo, IdClose, IdCancel, IdAbout, IdViewLog, IdIconize}},
      {IdAboutDialog, "About Tolvarek", {IdClose, -1, -1, -1, -1, -1, -1}},
      {IdAdvisoryDialog, "Post Event Advisory", {IdAdvisorySummary, IdAdvisoryDetails, IdCancel}},
  };
  for (const Case& c : cases) {
    const DialogTemplate& t = DialogResource(c.id);
    EXPECT_EQ(t.caption, c.caption);
    std::vector<int> ids;
    for (const auto& ct : t.controls) ids.push_back(ct.id);
    EXPECT_EQ(ids, c.controls) << c.id;
  }
  EXPECT_EQ(DialogResource(IdMainDialog).className, "Tolvarek");
  // controls[1] is the command box. The mask leaves only the low half of the style, which belongs
  // to the control's own class; the general window bits are not compared.
  EXPECT_EQ(DialogResource(IdMainDialog).controls[1].style & 0xFFFF, 0x0142u);
}

TEST_F(WindowTest, MinimizingWhereTheDesktopCannotIsRecordedAsShown) {
  TWindow w(shell, DialogResource(IdMainDialog));
  ShowWindow(&w, SW_SHOWMINIMIZED);
  EXPECT_TRUE(w.Minimized());
  // The window is still minimized from the first call, so the second has to undo that state and
  // not merely leave it unset. Otherwise the program would believe in an icon that the desktop
  // can't show.
  desk.Caps.minimize = false;
  ShowWindow(&w, SW_SHOWMINIMIZED);
  EXPECT_TRUE(w.Visible());
  EXPECT_FALSE(w.Minimized());
  EXPECT_EQ(desk.Trace.back(), "show 100 1");
}

}  // namespace
