// The dialog manager's keys, as real key sequences on the headless back end,
// for every dialog: Tab and Shift+Tab, arrows in each group, every mnemonic,
// Enter on each kind of control, Escape and the close box.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/window_system/services.h"
#include "platform/window_system/window.h"
#include "tests/support/app_fixture.h"
#include "ui/dialog_templates.h"

namespace {

// A window from a template whose push buttons record their commands.
struct Bench {
  Bench(ScriptedDesktop& d, int id) : desk(d), w(nullptr, DialogResource(id)) {
    for (const auto& c : w.Controls())
      if (c->Kind() == ControlKind::PushButton) Record(c->Id());
    Record(IDOK);
    Record(IDCANCEL);
    desk.OpenWindow(w);
  }
  ~Bench() { desk.CloseWindow(w); }
  void Record(int id) {
    w.OnCommand(id, [this, id] { commands.push_back(id); });
  }
  int Focus() const { return w.Focused() ? w.Focused()->Id() : 0; }
  int Check(int id) const { return w.Control<TCheckBox>(id)->GetCheck(); }

  ScriptedDesktop& desk;
  TWindow w;
  std::vector<int> commands;
};

class DialogKeysTest : public PlatformTest {};

struct CycleCase {
  const char* name;
  int dialog;
  std::vector<int> stops;  // from the focus the window opens with
};

TEST_F(DialogKeysTest, TabVisitsTheTabStopsInTemplateOrderAndShiftTabGoesBack) {
  const CycleCase cases[] = {
      {"main", 100, {700, 301, 302, 400, 401, 403, 405, 406, 402}},
      {"pending", 101, {407}},
      {"options", 102, {500, 600, 602, 604, 401, 2, 404, 408, 505}},
      {"about", 103, {401}},
      {"advisory", 105, {2}},
  };
  for (const CycleCase& c : cases) {
    SCOPED_TRACE(c.name);
    Bench b(desk, c.dialog);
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
    EXPECT_TRUE(b.commands.empty());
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

TEST_F(DialogKeysTest, ArrowsWalkTheGroupAndCheckRadioButtonsOnTheWay) {
  const ArrowCase cases[] = {
      {"main_start_right", 100, 400, "Right", 401, 0},
      {"main_start_left_to_date", 100, 400, "Left", 302, 0},
      {"main_help_down_round_to_time", 100, 402, "Down", 301, 0},
      {"main_combo_alone_in_its_group", 100, 700, "Up", 700, 0},
      {"options_misc_down", 102, 500, "Down Down Down", 504, 0},
      {"options_misc_round", 102, 504, "Down", 500, 0},
      {"options_misc_up_round", 102, 500, "Up", 504, 0},
      {"options_clock_right_checks_slow", 102, 600, "Right", 601, 601},
      {"options_clock_round_checks_fast", 102, 600, "Right Right", 600, 600},
      {"options_from_list_left", 102, 602, "Left", 603, 603},
      {"options_recycle_right", 102, 604, "Right", 605, 605},
      {"options_recycle_group_goes_on_to_buttons", 102, 605, "Right", 401, 0},
      {"options_last_group_round_from_iconize", 102, 505, "Down", 604, 604},
      {"pending_single", 101, 407, "Down", 407, 0},
      {"about_single", 103, 401, "Right", 401, 0},
  };
  for (const ArrowCase& c : cases) {
    SCOPED_TRACE(c.name);
    Bench b(desk, c.dialog);
    b.w.SetFocus(c.from);
    ASSERT_EQ(b.Focus(), c.from);
    desk.Keys(c.keys);
    EXPECT_EQ(b.Focus(), c.focus);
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
  std::vector<int> commands;
  int toggled;  // the check box or radio button that changed, or 0
};

TEST_F(DialogKeysTest, EveryMnemonicReachesItsControl) {
  const LetterCase cases[] = {
      {"main_alt_e_group_to_list", 100, 400, "Alt+E", 700, {}, 0},
      {"main_alt_t_group_to_time", 100, 0, "Alt+T", 301, {}, 0},
      {"main_alt_s", 100, 0, "Alt+S", 400, {400}, 0},
      {"main_alt_c", 100, 0, "Alt+C", 401, {401}, 0},
      {"main_alt_o", 100, 0, "Alt+O", 403, {403}, 0},
      {"main_alt_a", 100, 0, "Alt+A", 405, {405}, 0},
      {"main_alt_r", 100, 0, "Alt+R", 406, {406}, 0},
      {"main_alt_h", 100, 0, "Alt+H", 402, {402}, 0},
      {"main_upper_case_alt", 100, 0, "Alt+Shift+H", 402, {402}, 0},
      {"main_plain_letter_on_a_button", 100, 400, "h", 402, {402}, 0},
      {"main_plain_letter_in_a_field_types", 100, 301, "h", 301, {}, 0},
      {"main_letter_nobody_has", 100, 400, "z Alt+Z", 400, {}, 0},
      {"options_alt_m_group_to_pre_event", 102, 401, "Alt+M", 500, {}, 0},
      {"options_alt_r_pre_event", 102, 0, "Alt+R", 500, {}, 500},
      {"options_alt_p_post_event", 102, 0, "Alt+P", 501, {}, 501},
      {"options_alt_u_use_sound", 102, 0, "Alt+U", 502, {}, 502},
      {"options_alt_l_log_activity", 102, 0, "Alt+L", 504, {}, 504},
      {"options_alt_i_iconize", 102, 0, "Alt+I", 505, {}, 505},
      {"options_alt_k_group_to_fast", 102, 0, "Alt+K", 600, {}, 0},
      {"options_alt_f_group_to_yes", 102, 0, "Alt+F", 602, {}, 0},
      {"options_alt_y_group_to_yes", 102, 0, "Alt+Y", 604, {}, 0},
      {"options_alt_c_close", 102, 0, "Alt+C", 401, {401}, 0},
      {"options_alt_a_about", 102, 0, "Alt+A", 404, {404}, 0},
      {"options_alt_v_view_log", 102, 0, "Alt+V", 408, {408}, 0},
      {"options_plain_v", 102, 0, "v", 408, {408}, 0},
      {"options_plain_p", 102, 0, "p", 501, {}, 501},
      {"options_plain_k", 102, 0, "k", 600, {}, 0},
      {"about_alt_c", 103, 0, "Alt+C", 401, {401}, 0},
      {"about_plain_c", 103, 0, "c", 401, {401}, 0},
      {"advisory_alt_c", 105, 0, "Alt+C", 2, {2}, 0},
      {"pending_has_no_letters", 101, 0, "Alt+C c", 407, {}, 0},
  };
  for (const LetterCase& c : cases) {
    SCOPED_TRACE(c.name);
    Bench b(desk, c.dialog);
    if (c.from) b.w.SetFocus(c.from);
    std::map<int, int> before;
    for (const auto& ctl : b.w.Controls())
      if (auto* box = dynamic_cast<TCheckBox*>(ctl.get())) before[box->Id()] = box->GetCheck();
    desk.Keys(c.keys);
    EXPECT_EQ(b.Focus(), c.focus);
    EXPECT_EQ(b.commands, c.commands);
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

TEST_F(DialogKeysTest, EnterEscapeSpaceAndTheCloseBox) {
  const EnterCase cases[] = {
      {"main_enter_in_the_list_is_start", 100, 700, "Return", {400}},
      {"main_enter_in_the_time_is_start", 100, 301, "Return", {400}},
      {"main_enter_on_start", 100, 400, "Return", {400}},
      {"main_enter_on_a_push_button_is_that_button", 100, 401, "Return", {401}},
      {"main_space_on_a_push_button", 100, 403, "Space", {403}},
      {"main_escape", 100, 301, "Escape", {2}},
      {"main_close_box", 100, 700, "CloseBox", {2}},
      {"options_enter_on_a_check_box_is_close", 102, 500, "Return", {401}},
      {"options_enter_on_a_radio_button_is_close", 102, 602, "Return", {401}},
      {"options_enter_on_cancel", 102, 2, "Return", {2}},
      {"options_enter_on_about", 102, 404, "Return", {404}},
      {"options_escape", 102, 600, "Escape", {2}},
      {"options_close_box", 102, 500, "CloseBox", {2}},
      {"pending_enter", 101, 407, "Return", {407}},
      {"pending_escape", 101, 407, "Escape", {2}},
      {"about_enter", 103, 401, "Return", {401}},
      {"about_escape", 103, 401, "Escape", {2}},
      {"advisory_enter", 105, 2, "Return", {2}},
      {"advisory_escape", 105, 2, "Escape", {2}},
  };
  for (const EnterCase& c : cases) {
    SCOPED_TRACE(c.name);
    Bench b(desk, c.dialog);
    b.w.SetFocus(c.from);
    desk.Keys(c.keys);
    EXPECT_EQ(b.commands, c.commands);
  }
}

TEST_F(DialogKeysTest, SpaceTogglesACheckBoxAndChecksARadioButton) {
  Bench b(desk, 102);
  desk.Keys("Space");
  EXPECT_EQ(b.Check(500), 1);
  desk.Keys("Space");
  EXPECT_EQ(b.Check(500), 0);
  b.w.SetFocus(603);
  desk.Keys("Space");
  EXPECT_EQ(b.Check(603), 1);
  EXPECT_TRUE(b.commands.empty());
}

struct EditCase {
  const char* name;
  std::string keys;
  std::string text;
  size_t caret;
};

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
    Bench b(desk, 100);
    auto* time = b.w.Control<TEdit>(301);
    time->SetTextLimit(5);
    b.w.SetFocus(301);
    desk.Keys(c.keys);
    EXPECT_EQ(time->GetText(), c.text);
    EXPECT_EQ(time->Caret(), c.caret);
    EXPECT_EQ(b.Focus(), 301);
  }
}

TEST_F(DialogKeysTest, UpperCaseFieldTypesCapitals) {
  Bench b(desk, 100);
  b.w.SetFocus(302);
  desk.Keys("abc Left 1");
  EXPECT_EQ(b.w.Control<TEdit>(302)->GetText(), "AB1C");
}

TEST_F(DialogKeysTest, TheCommandBoxListOpensWithDownAndPicksWithReturn) {
  Bench b(desk, 100);
  auto* box = b.w.Control<TComboBox>(700);
  box->Transfer({"+a", "+b", "+c"});
  desk.Keys("Down");
  EXPECT_TRUE(box->Dropped());
  desk.Keys("Down Down Down Up Return");
  EXPECT_FALSE(box->Dropped());
  EXPECT_EQ(box->GetSelIndex(), 1);
  EXPECT_EQ(box->GetText(), "+b");
  EXPECT_TRUE(b.commands.empty()) << "Return in the open list picks, it does not start";
  desk.Keys("Down Escape");
  EXPECT_FALSE(box->Dropped());
  EXPECT_TRUE(b.commands.empty()) << "Escape in the open list only closes it";
  desk.Keys("Down Tab");
  EXPECT_FALSE(box->Dropped());
  EXPECT_EQ(b.Focus(), 301);
}

TEST_F(DialogKeysTest, AnEmptyListDoesNotOpen) {
  Bench b(desk, 100);
  desk.Keys("Down");
  EXPECT_FALSE(b.w.Control<TComboBox>(700)->Dropped());
}

TEST_F(DialogKeysTest, ADisabledWindowTakesNoKeys) {
  Bench b(desk, 100);
  WindowState::Enable(b.w, false);
  desk.Keys("Tab Alt+S Return x");
  EXPECT_EQ(b.Focus(), 700);
  EXPECT_TRUE(b.commands.empty());
  EXPECT_EQ(b.w.Control<TComboBox>(700)->GetText(), "");
}

TEST_F(DialogKeysTest, FOneSendsTheHelpCommandWhereTheWindowHasOne) {
  Bench b(desk, 100);
  desk.Keys("F1");
  EXPECT_TRUE(b.commands.empty());
  b.w.SetHelpCommand(402);
  desk.Keys("F1");
  EXPECT_EQ(b.commands, std::vector<int>{402});
}

TEST_F(DialogKeysTest, AClickTakesTheFocusAndActs) {
  Bench b(desk, 102);
  b.w.UserClickControl(603);
  EXPECT_EQ(b.Focus(), 603);
  EXPECT_EQ(b.Check(603), 1);
  b.w.UserClickControl(101);  // a group box takes nothing
  EXPECT_EQ(b.Focus(), 603);
  b.w.UserClickControl(404);
  EXPECT_EQ(b.commands, std::vector<int>{404});
}

TEST_F(DialogKeysTest, AProgramSetTextLongerThanTheTypingLimitStaysWhole) {
  Bench b(desk, 100);
  auto* box = b.w.Control<TComboBox>(700);
  box->SetTextLimit(80);
  std::string entry = "=12/24/26  18:00  " + std::string(80, 'x');
  box->Transfer({entry});
  box->SetText("=12/24");
  ASSERT_EQ(box->GetText(), entry);
  desk.Keys("End y");  // typing adds nothing beyond the limit
  EXPECT_EQ(box->GetText(), entry);
  desk.Keys("Backspace");  // but the user may shorten it
  EXPECT_EQ(box->GetText(), entry.substr(0, entry.size() - 1));
  box->UserSetText(entry + "zz");  // a toolkit's whole new text, longer again: refused
  EXPECT_EQ(box->GetText(), entry.substr(0, entry.size() - 1));
}

class DialogKeysAppTest : public AppTest {};

TEST_F(DialogKeysAppTest, TheMainWindowIsArmedFromTheKeyboard) {
  StartApp();
  desk.Keys("rec Alt+T 09:30 Tab 12/30/26 Return");
  EXPECT_STREQ(app->EventCommand, "rec");
  EXPECT_STREQ(app->EventTime, "09:30");
  EXPECT_STREQ(app->EventDate, "12/30/26");
}

TEST_F(DialogKeysAppTest, FOneInTheMainWindowOpensHelp) {
  StartApp();
  desk.Keys("F1");
  ASSERT_EQ(desk.Helps.size(), 1u);
  EXPECT_EQ(desk.Helps[0].command, HELP_INDEX);
}

}  // namespace
