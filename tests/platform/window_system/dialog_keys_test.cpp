// The dialog manager's keys, as real key sequences on the headless back end,
// for every dialog: Tab and Shift+Tab, arrows in each group, every mnemonic,
// Enter on each kind of control, Escape and the close box.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/window_system/services.h"
#include "platform/window_system/window.h"
#include "templates/control_ids.h"
#include "templates/dialog_templates.h"
#include "tests/support/app_fixture.h"

namespace {

// A window from a template whose push buttons record their commands.
struct Bench {
  // The handlers go in before the window opens, so no command sent while it opens can be missed.
  Bench(ScriptedDesktop& d, int id) : desk(d), w(*d.Application(), DialogResource(id)) {
    for (const auto& c : w.Controls())
      if (c->Kind() == ControlKind::PushButton) Record(c->Id());
    // IDOK and IDCANCEL are recorded even where the dialog has no button with that id. Escape in
    // the main window, for instance, has no Cancel button to press but must still leave an entry
    // in commands.
    Record(IDOK);
    Record(IDCANCEL);
    desk.OpenWindow(w);
  }
  // Closes the window while w and commands both still exist, since members go only after this body
  // has run. It also runs when an ASSERT leaves the test early, so no case leaves its window open
  // on the shared desk.
  ~Bench() { desk.CloseWindow(w); }
  void Record(int id) {
    // The handler holds this, so a Bench must stay where it was built for as long as its window
    // can send commands.
    w.OnCommand(id, [this, id] { commands.push_back(id); });
  }
  // Gives 0 when nothing has the focus, so a lost focus shows up as a mismatch with the expected
  // id and not as a crash.
  int Focus() const { return w.Focused() ? w.Focused()->Id() : 0; }
  // Serves radio buttons as well as check boxes. The control is used without a null test, so id
  // must name one of the two in this dialog.
  int Check(int id) const { return w.Control<TCheckBox>(id)->GetCheck(); }

  ScriptedDesktop& desk;
  TWindow w;
  std::vector<int> commands;
};

class DialogKeysTest : public PlatformTest {};

struct CycleCase {
  const char* name;
  int dialog;
  std::vector<int> stops;    // from the focus the window opens with
  std::vector<int> checked;  // radio buttons checked before the first Tab
};

// Forward notes the focus before each Tab, backward notes it after each Shift+Tab. With stops A,
// B, C the first gives A, B, C and ends on A again; the second then gives C, B, A, which is the
// list reversed. A dialog with a single stop has to stay on it both ways.
TEST_F(DialogKeysTest, TabVisitsTheTabStopsInTemplateOrderAndShiftTabGoesBack) {
  const CycleCase cases[] = {
      {"main",
       IdMainDialog,
       {IdCommandBox, IdTimeEdit, IdDateEdit, IdStart, IdClose, IdOptions, IdAdd, IdRemove, IdHelp},
       {}},
      {"pending", IdPendingDialog, {IdPendingCancel}, {}},
      {"options",
       IdOptionsDialog,
       {IdPreEvent, IdClockFast, IdCallListYes, IdRecycleYes, IdClose, IdCancel, IdAbout, IdViewLog,
        IdIconize},
       {}},
      {"options_tab_lands_on_the_checked_radio_button",
       IdOptionsDialog,
       {IdPreEvent, IdClockFast, IdCallListNo, IdRecycleNo, IdClose, IdCancel, IdAbout, IdViewLog,
        IdIconize},
       {IdClockFast, IdCallListNo, IdRecycleNo}},
      {"about", IdAboutDialog, {IdClose}, {}},
      {"advisory", IdAdvisoryDialog, {IdCancel}, {}},
  };
  for (const CycleCase& c : cases) {
    SCOPED_TRACE(c.name);
    Bench b(desk, c.dialog);
    // Set before the first Tab because a radio group is entered at its checked button: with
    // IdCallListNo checked, Tab stops there and not at IdCallListYes, the stop when none is
    // checked.
    for (int id : c.checked) b.w.Control<TCheckBox>(id)->SetCheck(1);
    std::vector<int> forward, backward;
    for (size_t i = 0; i < c.stops.size(); ++i) {
      forward.push_back(b.Focus());
      desk.Keys("Tab");
    }
    EXPECT_EQ(forward, c.stops);
    EXPECT_EQ(b.Focus(), c.stops.front()) << "round the end";
    for (size_t i = 0; i < c.stops.size(); ++i) {
      desk.Keys("Shift+Tab");
      backward.push_back(b.Focus());
    }
    EXPECT_EQ(backward, std::vector<int>(c.stops.rbegin(), c.stops.rend()));
    // Passing over push buttons must not press them.
    EXPECT_TRUE(b.commands.empty());
  }
}

// Every control that can take the focus is reached from the one a dialog
// opens with, by Tab and Shift+Tab over its tab stops and by arrows inside
// its groups, whichever radio buttons are checked.
TEST_F(DialogKeysTest, EveryFocusableControlIsReachedByTabOrArrows) {
  // A search over the focus: starting at the opening control, each control reached is tried with
  // six keys, and wherever they lead is tried in turn.
  for (int dialog :
       {IdMainDialog, IdPendingDialog, IdOptionsDialog, IdAboutDialog, IdAdvisoryDialog}) {
    for (bool secondChecked : {false, true}) {
      SCOPED_TRACE(testing::Message() << dialog << (secondChecked ? " second checked" : ""));
      Bench b(desk, dialog);
      std::set<int> all, reached;
      for (const auto& c : b.w.Controls()) {
        if (c->Focusable()) all.insert(c->Id());
        // Checks the radio buttons that do not start their group, so that Tab enters a group
        // somewhere other than at its first button.
        if (secondChecked && c->Kind() == ControlKind::RadioButton && !c->StartsGroup())
          b.w.Control<TCheckBox>(c->Id())->SetCheck(1);
      }
      std::vector<int> todo = {b.Focus()};
      while (!todo.empty()) {
        int at = todo.back();
        todo.pop_back();
        // A control seen before is not expanded again. This is what ends the search, as Tab and
        // the arrows go round in circles.
        if (!reached.insert(at).second) continue;
        for (const char* key : {"Tab", "Shift+Tab", "Down", "Up", "Right", "Left"}) {
          // The previous key may have moved the focus, so it is put back before each key. Down on
          // the command box cannot get caught in an open list here, because the list has no
          // entries and stays closed.
          b.w.SetFocus(at);
          desk.Keys(key);
          todo.push_back(b.Focus());
        }
      }
      // The sets must match both ways: a control that no key reaches fails, and so does a key that
      // leads to something not focusable or to no focus at all, which would add 0.
      EXPECT_EQ(reached, all);
    }
  }
}

struct ArrowCase {
  const char* name;
  int dialog;
  int from;
  std::string keys;
  int focus;
  int checked;  // the radio button checked after, or 0
};

// A group for the arrows runs on until the next control that starts one, whatever the kinds of
// control in it. In the options dialog the last group begins at IdRecycleYes and takes in the
// buttons and IdIconize, so Right from IdRecycleNo lands on IdClose, and Down from IdIconize goes
// round to IdRecycleYes and checks it.
TEST_F(DialogKeysTest, ArrowsWalkTheGroupAndCheckRadioButtonsOnTheWay) {
  const ArrowCase cases[] = {
      {"main_start_right", IdMainDialog, IdStart, "Right", IdClose, 0},
      {"main_start_left_to_date", IdMainDialog, IdStart, "Left", IdDateEdit, 0},
      {"main_help_down_round_to_time", IdMainDialog, IdHelp, "Down", IdTimeEdit, 0},
      {"main_combo_alone_in_its_group", IdMainDialog, IdCommandBox, "Up", IdCommandBox, 0},
      {"options_misc_down", IdOptionsDialog, IdPreEvent, "Down Down Down", IdLogActivity, 0},
      {"options_misc_round", IdOptionsDialog, IdLogActivity, "Down", IdPreEvent, 0},
      {"options_misc_up_round", IdOptionsDialog, IdPreEvent, "Up", IdLogActivity, 0},
      {"options_clock_right_checks_slow", IdOptionsDialog, IdClockFast, "Right", IdClockSlow,
       IdClockSlow},
      {"options_clock_round_checks_fast", IdOptionsDialog, IdClockFast, "Right Right", IdClockFast,
       IdClockFast},
      {"options_from_list_left", IdOptionsDialog, IdCallListYes, "Left", IdCallListNo,
       IdCallListNo},
      {"options_recycle_right", IdOptionsDialog, IdRecycleYes, "Right", IdRecycleNo, IdRecycleNo},
      {"options_recycle_group_goes_on_to_buttons", IdOptionsDialog, IdRecycleNo, "Right", IdClose,
       0},
      {"options_last_group_round_from_iconize", IdOptionsDialog, IdIconize, "Down", IdRecycleYes,
       IdRecycleYes},
      {"pending_single", IdPendingDialog, IdPendingCancel, "Down", IdPendingCancel, 0},
      {"about_single", IdAboutDialog, IdClose, "Right", IdClose, 0},
  };
  for (const ArrowCase& c : cases) {
    SCOPED_TRACE(c.name);
    Bench b(desk, c.dialog);
    b.w.SetFocus(c.from);
    // Makes sure the starting point was accepted; otherwise the walk would be judged from the
    // wrong control. A failure here ends the whole test, not just this row.
    ASSERT_EQ(b.Focus(), c.from);
    desk.Keys(c.keys);
    EXPECT_EQ(b.Focus(), c.focus);
    // The checked button must be the only one in its group. After "Right Right" from IdClockFast
    // the walk has checked IdClockSlow and come back, so IdClockSlow has to be clear again. Rows
    // with 0 leave the check states unexamined.
    if (c.checked) {
      EXPECT_EQ(b.Check(c.checked), 1);
      for (TRadioButton* r : b.w.RadioGroup(c.checked))
        EXPECT_EQ(r->GetCheck(), r->Id() == c.checked ? 1 : 0) << r->Id();
    }
    EXPECT_TRUE(b.commands.empty());
  }
}

struct LetterCase {
  const char* name;
  int dialog;
  int from;  // 0: the opening focus
  std::string keys;
  int focus;
  // What the keys send, in order; empty where a letter only moves the focus, changes a box or
  // types.
  std::vector<int> commands;
  int toggled;  // the check box or radio button that changed, or 0
};

// What a letter does depends on its owner: a push button takes the focus and sends its command, a
// check box takes the focus and toggles, and a group title passes the focus to a control in the
// group without checking it, as Alt+K does with IdClockFast. Without Alt a letter works this way
// only when the focus is not in a field that takes text: "h" presses Help from IdStart but is
// typed in IdTimeEdit.
TEST_F(DialogKeysTest, EveryMnemonicReachesItsControl) {
  const LetterCase cases[] = {
      {"main_alt_e_group_to_list", IdMainDialog, IdStart, "Alt+E", IdCommandBox, {}, 0},
      {"main_alt_t_group_to_time", IdMainDialog, 0, "Alt+T", IdTimeEdit, {}, 0},
      {"main_alt_s", IdMainDialog, 0, "Alt+S", IdStart, {IdStart}, 0},
      {"main_alt_c", IdMainDialog, 0, "Alt+C", IdClose, {IdClose}, 0},
      {"main_alt_o", IdMainDialog, 0, "Alt+O", IdOptions, {IdOptions}, 0},
      {"main_alt_a", IdMainDialog, 0, "Alt+A", IdAdd, {IdAdd}, 0},
      {"main_alt_r", IdMainDialog, 0, "Alt+R", IdRemove, {IdRemove}, 0},
      {"main_alt_h", IdMainDialog, 0, "Alt+H", IdHelp, {IdHelp}, 0},
      {"main_upper_case_alt", IdMainDialog, 0, "Alt+Shift+H", IdHelp, {IdHelp}, 0},
      {"main_plain_letter_on_a_button", IdMainDialog, IdStart, "h", IdHelp, {IdHelp}, 0},
      {"main_plain_letter_in_a_field_types", IdMainDialog, IdTimeEdit, "h", IdTimeEdit, {}, 0},
      {"main_letter_nobody_has", IdMainDialog, IdStart, "z Alt+Z", IdStart, {}, 0},
      {"options_alt_m_group_to_pre_event", IdOptionsDialog, IdClose, "Alt+M", IdPreEvent, {}, 0},
      {"options_alt_r_pre_event", IdOptionsDialog, 0, "Alt+R", IdPreEvent, {}, IdPreEvent},
      {"options_alt_p_post_event", IdOptionsDialog, 0, "Alt+P", IdPostEvent, {}, IdPostEvent},
      {"options_alt_u_use_sound", IdOptionsDialog, 0, "Alt+U", IdUseSound, {}, IdUseSound},
      {"options_alt_l_log_activity", IdOptionsDialog, 0, "Alt+L", IdLogActivity, {}, IdLogActivity},
      {"options_alt_i_iconize", IdOptionsDialog, 0, "Alt+I", IdIconize, {}, IdIconize},
      {"options_alt_k_group_to_fast", IdOptionsDialog, 0, "Alt+K", IdClockFast, {}, 0},
      {"options_alt_f_group_to_yes", IdOptionsDialog, 0, "Alt+F", IdCallListYes, {}, 0},
      {"options_alt_y_group_to_yes", IdOptionsDialog, 0, "Alt+Y", IdRecycleYes, {}, 0},
      {"options_alt_c_close", IdOptionsDialog, 0, "Alt+C", IdClose, {IdClose}, 0},
      {"options_alt_a_about", IdOptionsDialog, 0, "Alt+A", IdAbout, {IdAbout}, 0},
      {"options_alt_v_view_log", IdOptionsDialog, 0, "Alt+V", IdViewLog, {IdViewLog}, 0},
      {"options_plain_v", IdOptionsDialog, 0, "v", IdViewLog, {IdViewLog}, 0},
      {"options_plain_p", IdOptionsDialog, 0, "p", IdPostEvent, {}, IdPostEvent},
      {"options_plain_k", IdOptionsDialog, 0, "k", IdClockFast, {}, 0},
      {"about_alt_c", IdAboutDialog, 0, "Alt+C", IdClose, {IdClose}, 0},
      {"about_plain_c", IdAboutDialog, 0, "c", IdClose, {IdClose}, 0},
      {"advisory_alt_c", IdAdvisoryDialog, 0, "Alt+C", IdCancel, {IdCancel}, 0},
      {"pending_has_no_letters", IdPendingDialog, 0, "Alt+C c", IdPendingCancel, {}, 0},
  };
  for (const LetterCase& c : cases) {
    SCOPED_TRACE(c.name);
    Bench b(desk, c.dialog);
    if (c.from) b.w.SetFocus(c.from);
    // The states before the keys, so that the test can tell a change from a box that was already
    // checked.
    std::map<int, int> before;
    for (const auto& ctl : b.w.Controls())
      if (auto* box = dynamic_cast<TCheckBox*>(ctl.get())) before[box->Id()] = box->GetCheck();
    desk.Keys(c.keys);
    EXPECT_EQ(b.Focus(), c.focus);
    EXPECT_EQ(b.commands, c.commands);
    // Each box must have changed exactly when it is the one named in toggled. With IdPostEvent
    // there, a letter that also changed IdPreEvent would fail; with 0, no box may change.
    for (auto [id, was] : before) EXPECT_EQ(b.Check(id) != was, id == c.toggled) << id;
  }
}

struct EnterCase {
  const char* name;
  int dialog;
  int from;
  std::string keys;
  std::vector<int> commands;
};

// Return presses the push button that has the focus; from any other control it presses the
// dialog's default button, IdStart in the main window and IdClose in the options. Escape and the
// close box send IdCancel whatever has the focus, even in the pending dialog, whose only button is
// IdPendingCancel.
TEST_F(DialogKeysTest, EnterEscapeSpaceAndTheCloseBox) {
  const EnterCase cases[] = {
      {"main_enter_in_the_list_is_start", IdMainDialog, IdCommandBox, "Return", {IdStart}},
      {"main_enter_in_the_time_is_start", IdMainDialog, IdTimeEdit, "Return", {IdStart}},
      {"main_enter_on_start", IdMainDialog, IdStart, "Return", {IdStart}},
      {"main_enter_on_a_push_button_is_that_button", IdMainDialog, IdClose, "Return", {IdClose}},
      {"main_space_on_a_push_button", IdMainDialog, IdOptions, "Space", {IdOptions}},
      {"main_escape", IdMainDialog, IdTimeEdit, "Escape", {IdCancel}},
      {"main_close_box", IdMainDialog, IdCommandBox, "CloseBox", {IdCancel}},
      {"options_enter_on_a_check_box_is_close", IdOptionsDialog, IdPreEvent, "Return", {IdClose}},
      {"options_enter_on_a_radio_button_is_close",
       IdOptionsDialog,
       IdCallListYes,
       "Return",
       {IdClose}},
      {"options_enter_on_cancel", IdOptionsDialog, IdCancel, "Return", {IdCancel}},
      {"options_enter_on_about", IdOptionsDialog, IdAbout, "Return", {IdAbout}},
      {"options_escape", IdOptionsDialog, IdClockFast, "Escape", {IdCancel}},
      {"options_close_box", IdOptionsDialog, IdPreEvent, "CloseBox", {IdCancel}},
      {"pending_enter", IdPendingDialog, IdPendingCancel, "Return", {IdPendingCancel}},
      {"pending_escape", IdPendingDialog, IdPendingCancel, "Escape", {IdCancel}},
      {"about_enter", IdAboutDialog, IdClose, "Return", {IdClose}},
      {"about_escape", IdAboutDialog, IdClose, "Escape", {IdCancel}},
      {"advisory_enter", IdAdvisoryDialog, IdCancel, "Return", {IdCancel}},
      {"advisory_escape", IdAdvisoryDialog, IdCancel, "Escape", {IdCancel}},
  };
  for (const EnterCase& c : cases) {
    SCOPED_TRACE(c.name);
    Bench b(desk, c.dialog);
    b.w.SetFocus(c.from);
    desk.Keys(c.keys);
    // Compares the whole list, so a key that sends its command twice, or a second command besides
    // it, fails too.
    EXPECT_EQ(b.commands, c.commands);
  }
}

TEST_F(DialogKeysTest, SpaceTogglesACheckBoxAndChecksARadioButton) {
  Bench b(desk, IdOptionsDialog);
  // The options dialog opens with the focus on IdPreEvent, so the first Space goes there.
  desk.Keys("Space");
  EXPECT_EQ(b.Check(IdPreEvent), 1);
  desk.Keys("Space");
  EXPECT_EQ(b.Check(IdPreEvent), 0);
  b.w.SetFocus(IdCallListNo);
  desk.Keys("Space");
  EXPECT_EQ(b.Check(IdCallListNo), 1);
  EXPECT_TRUE(b.commands.empty());
}

struct EditCase {
  const char* name;
  std::string keys;
  std::string text;
  // Where the caret ends up: 0 is before the first character, and the length of the text is after
  // the last.
  size_t caret;
};

// A word in keys that is not the name of a key is typed letter by letter. "abc Left Left x" takes
// the caret from 3 to 1 and inserts there, giving "axbc" with the caret at 2. Coming back by Tab
// selects the whole text: a letter then replaces it, while Left drops the selection and goes to 2,
// so z gives "abzc". The \xC3\xA9 pair is one character in two bytes, which Left and Backspace
// must never split.
TEST_F(DialogKeysTest, TextFieldsEditAtTheCaret) {
  const EditCase cases[] = {
      {"typed_in_order", "0930", "0930", 4},
      {"left_then_insert", "abc Left Left x", "axbc", 2},
      {"home_then_insert", "abc Home x", "xabc", 1},
      {"end_after_home", "abc Home End y", "abcy", 4},
      {"delete_at_the_caret", "abc Home Delete", "bc", 0},
      {"backspace_at_the_caret", "abc Left Backspace", "ac", 1},
      {"backspace_at_the_start_does_nothing", "abc Home Backspace", "abc", 0},
      {"delete_at_the_end_does_nothing", "abc Delete", "abc", 3},
      {"right_stops_at_the_end", "ab Right Right c", "abc", 3},
      {"limit_refuses_a_sixth_character", "12345 Home 6", "12345", 0},
      {"utf8_moves_by_character", "a\xC3\xA9 Left x", "ax\xC3\xA9", 2},
      {"utf8_backspace_takes_the_whole_character", "a\xC3\xA9 Backspace", "a", 1},
      {"tab_round_selects_all_and_typing_replaces", "abc Tab Shift+Tab z", "z", 1},
      {"tab_round_then_delete_empties", "abc Tab Shift+Tab Delete", "", 0},
      {"arrow_after_tab_keeps_the_text", "abc Tab Shift+Tab Left z", "abzc", 3},
  };
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.name);
    Bench b(desk, IdMainDialog);
    auto* time = b.w.Control<TEdit>(IdTimeEdit);
    // Five characters fill the field, so "12345 Home 6" is refused and the caret stays at 0.
    time->SetTextLimit(5);
    b.w.SetFocus(IdTimeEdit);
    desk.Keys(c.keys);
    EXPECT_EQ(time->GetText(), c.text);
    EXPECT_EQ(time->Caret(), c.caret);
    EXPECT_EQ(b.Focus(), IdTimeEdit);
  }
}

TEST_F(DialogKeysTest, UpperCaseFieldTypesCapitals) {
  Bench b(desk, IdMainDialog);
  b.w.SetFocus(IdDateEdit);
  // The caret goes back from 3 to 2, so the 1 lands between B and C; the digit passes unchanged.
  desk.Keys("abc Left 1");
  EXPECT_EQ(b.w.Control<TEdit>(IdDateEdit)->GetText(), "AB1C");
}

TEST_F(DialogKeysTest, TheCommandBoxListOpensWithDownAndPicksWithReturn) {
  Bench b(desk, IdMainDialog);
  auto* box = b.w.Control<TComboBox>(IdCommandBox);
  box->Transfer({"+a", "+b", "+c"});
  desk.Keys("Down");
  EXPECT_TRUE(box->Dropped());
  // The three Downs reach the last entry, index 2, and Up goes back to index 1, which Return
  // picks.
  desk.Keys("Down Down Down Up Return");
  EXPECT_FALSE(box->Dropped());
  EXPECT_EQ(box->GetSelIndex(), 1);
  EXPECT_EQ(box->GetText(), "+b");
  EXPECT_TRUE(b.commands.empty()) << "Return in the open list picks, it does not start";
  desk.Keys("Down End Up Return");
  EXPECT_EQ(box->GetText(), "+b") << "End goes to the last entry";
  desk.Keys("Down End Home Down Return");
  EXPECT_EQ(box->GetText(), "+b") << "Home goes to the first entry";
  desk.Keys("Down Escape");
  EXPECT_FALSE(box->Dropped());
  EXPECT_TRUE(b.commands.empty()) << "Escape in the open list only closes it";
  // One Tab does both: it closes the list and moves on to the next stop.
  desk.Keys("Down Tab");
  EXPECT_FALSE(box->Dropped());
  EXPECT_EQ(b.Focus(), IdTimeEdit);
}

// Without a Transfer the box has no entries, so Down finds nothing to show.
TEST_F(DialogKeysTest, AnEmptyListDoesNotOpen) {
  Bench b(desk, IdMainDialog);
  desk.Keys("Down");
  EXPECT_FALSE(b.w.Control<TComboBox>(IdCommandBox)->Dropped());
}

TEST_F(DialogKeysTest, ADisabledWindowTakesNoKeys) {
  Bench b(desk, IdMainDialog);
  WindowState::Enable(b.w, false);
  // In an enabled window these keys would move the focus, send IdStart and type a letter; here the
  // focus, the commands and the text must all stay as they were.
  desk.Keys("Tab Alt+S Return x");
  EXPECT_EQ(b.Focus(), IdCommandBox);
  EXPECT_TRUE(b.commands.empty());
  EXPECT_EQ(b.w.Control<TComboBox>(IdCommandBox)->GetText(), "");
}

// F1 is tried first with no help command set and must send nothing. After SetHelpCommand the same
// key sends that id through the ordinary command handlers.
TEST_F(DialogKeysTest, FOneSendsTheHelpCommandWhereTheWindowHasOne) {
  Bench b(desk, IdMainDialog);
  desk.Keys("F1");
  EXPECT_TRUE(b.commands.empty());
  b.w.SetHelpCommand(IdHelp);
  desk.Keys("F1");
  EXPECT_EQ(b.commands, std::vector<int>{IdHelp});
}

TEST_F(DialogKeysTest, AClickTakesTheFocusAndActs) {
  Bench b(desk, IdOptionsDialog);
  b.w.UserClickControl(IdCallListNo);
  EXPECT_EQ(b.Focus(), IdCallListNo);
  EXPECT_EQ(b.Check(IdCallListNo), 1);
  b.w.UserClickControl(IdMiscGroup);  // a group box takes nothing
  EXPECT_EQ(b.Focus(), IdCallListNo);
  b.w.UserClickControl(IdAbout);
  // The only entry is IdAbout: the clicks on the radio button and the group box sent no command.
  EXPECT_EQ(b.commands, std::vector<int>{IdAbout});
}

TEST_F(DialogKeysTest, AProgramSetTextLongerThanTheTypingLimitStaysWhole) {
  Bench b(desk, IdMainDialog);
  auto* box = b.w.Control<TComboBox>(IdCommandBox);
  box->SetTextLimit(80);
  // 18 characters and 80 more make 98, well over the limit of 80.
  std::string entry = "=12/24/26  18:00  " + std::string(80, 'x');
  box->Transfer({entry});
  // The start of an entry is enough: SetText finds the entry that begins with it and shows that
  // entry whole, without cutting it to the limit.
  box->SetText("=12/24");
  ASSERT_EQ(box->GetText(), entry);
  desk.Keys("End y");  // typing adds nothing beyond the limit
  EXPECT_EQ(box->GetText(), entry);
  desk.Keys("Backspace");  // but the user may shorten it
  EXPECT_EQ(box->GetText(), entry.substr(0, entry.size() - 1));
  // The text now has 97 characters, still over the limit, and this one would have 100. It is
  // refused outright and not cut to fit, so the 97 stay.
  box->UserSetText(entry + "zz");  // a toolkit's whole new text, longer again: refused
  EXPECT_EQ(box->GetText(), entry.substr(0, entry.size() - 1));
}

class DialogKeysAppTest : public AppTest {};

TEST_F(DialogKeysAppTest, TheMainWindowIsArmedFromTheKeyboard) {
  StartApp();
  // The command box has the focus at the start and takes "rec"; Alt+T jumps to the time, Tab goes
  // on to the date, and Return there acts as Start, which hands the three texts to the
  // application.
  desk.Keys("rec Alt+T 09:30 Tab 12/30/26 Return");
  EXPECT_STREQ(app->EventCommand, "rec");
  EXPECT_STREQ(app->EventTime, "09:30");
  EXPECT_STREQ(app->EventDate, "12/30/26");
}

TEST_F(DialogKeysAppTest, FOneInTheMainWindowOpensHelp) {
  StartApp();
  desk.Keys("F1");
  // Stops here if help was not opened exactly once, since the next line reads the first entry.
  ASSERT_EQ(desk.Helps.size(), 1u);
  EXPECT_EQ(desk.Helps[0].command, HELP_INDEX);
}

}  // namespace
