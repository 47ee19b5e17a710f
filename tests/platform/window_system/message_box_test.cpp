// Message boxes as windows of the window system: the template a box is built
// from, and its keys as real key sequences (the dialog manager's, not a back
// end's), for both kinds of box.
#include "platform/window_system/message_box.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/window_system/services.h"
#include "platform/window_system/text_lines.h"
#include "platform/window_system/win_types.h"
#include "tests/support/app_fixture.h"

namespace {

class MessageBoxTest : public PlatformTest {};

struct KeyCase {
  const char* name;
  unsigned style;
  std::string keys;
  int answer;
};

// Escape and the close box give the answer that declines: IDCANCEL where there is such a button,
// IDNO in a yes/no box, IDOK where OK is all there is. MB_DEFBUTTON2 and MB_DEFBUTTON3 move the
// opening focus, so Tab then starts from that button: from No in a yes/no box it goes round to
// Yes. A default beyond the last button falls back to the first.
TEST_F(MessageBoxTest, TheDialogManagerDecidesTheKeysOfEveryBox) {
  const KeyCase cases[] = {
      {"ok_return", MB_OK, "Return", IDOK},
      {"ok_space", MB_OK, "Space", IDOK},
      {"ok_escape", MB_OK, "Escape", IDOK},
      {"ok_close_box", MB_OK, "CloseBox", IDOK},
      {"ok_letter", MB_OK, "o", IDOK},
      {"question_return_is_yes", MB_YESNOCANCEL, "Return", IDYES},
      {"question_tab_return", MB_YESNOCANCEL, "Tab Return", IDNO},
      {"question_arrow_space", MB_YESNOCANCEL, "Right Right Space", IDCANCEL},
      {"question_shift_tab_round", MB_YESNOCANCEL, "Shift+Tab Return", IDCANCEL},
      {"question_letter_y", MB_YESNOCANCEL, "y", IDYES},
      {"question_letter_n", MB_YESNOCANCEL, "n", IDNO},
      {"question_alt_c", MB_YESNOCANCEL, "Alt+C", IDCANCEL},
      {"question_escape", MB_YESNOCANCEL, "Escape", IDCANCEL},
      {"question_close_box", MB_YESNOCANCEL, "CloseBox", IDCANCEL},
      {"question_other_letter_nothing", MB_YESNOCANCEL, "x Tab Return", IDNO},
      {"yes_no_return_is_yes", MB_YESNO, "Return", IDYES},
      {"yes_no_escape_is_no", MB_YESNO, "Escape", IDNO},
      {"yes_no_close_box_is_no", MB_YESNO, "CloseBox", IDNO},
      {"yes_no_letter_n", MB_YESNO, "n", IDNO},
      {"yes_no_tab_round", MB_YESNO, "Tab Tab Return", IDYES},
      {"default_no_return_is_no", MB_YESNO | MB_DEFBUTTON2, "Return", IDNO},
      {"default_no_space_is_no", MB_YESNO | MB_DEFBUTTON2, "Space", IDNO},
      {"default_no_tab_return_is_yes", MB_YESNO | MB_DEFBUTTON2, "Tab Return", IDYES},
      {"default_no_letter_y", MB_YESNO | MB_DEFBUTTON2, "y", IDYES},
      {"default_cancel_return", MB_YESNOCANCEL | MB_DEFBUTTON3, "Return", IDCANCEL},
      {"default_past_the_buttons_is_the_first", MB_YESNO | MB_DEFBUTTON3, "Return", IDYES},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The keys are set up beforehand, under the box's caption, because MessageBox returns only
    // after the box has been answered.
    desk.AnswerWithKeys("EXIT", c.keys);
    EXPECT_EQ(MessageBox(nullptr, "Save Tolvarek list?", "EXIT", c.style | MB_ICONQUESTION),
              c.answer);
    // back() on an empty list is undefined, so the test stops here if no box was recorded.
    ASSERT_FALSE(desk.Boxes.empty());
    EXPECT_EQ(desk.Boxes.back().answer, c.answer);
    EXPECT_EQ(desk.TopBox(), nullptr) << "the box stayed open";
  }
}

TEST_F(MessageBoxTest, TheTemplateHoldsTheTextInLinesThatFitAndTheButtonsOfTheStyle) {
  const std::string text =
      "Please enter a valid time.  Check for an out of range number or leading space.";
  DialogTemplate t = MessageBoxTemplate(text, "Invalid Time", MB_OK | MB_ICONEXCLAMATION);
  EXPECT_EQ(t.caption, "Invalid Time");
  EXPECT_TRUE(t.style & DS_CENTER);
  EXPECT_TRUE(t.style & WS_SYSMENU);
  std::string shown, icon;
  std::vector<int> buttons;
  for (const ControlTemplate& c : t.controls) {
    if (c.kind == ControlKind::PushButton) buttons.push_back(c.id);
    // The low four bits of the style tell the kind of static control. The mask leaves out the
    // other style bits, so the icon and the text can be told apart.
    if (c.kind == ControlKind::Static && (c.style & 0xF) == SS_ICON) icon = c.text;
    if (c.kind == ControlKind::Static && (c.style & 0xF) != SS_ICON) {
      shown = c.text;
      // Room for every line across and down, in whole cells.
      size_t lines = 1, widest = 0, at = 0;
      // Measures the lines between breaks; the last one has no break after it and is measured
      // below the loop. For "ab\ncde" the loop finds 2 lines and a width of 2, and the rest, 6 -
      // 3, raises the width to 3.
      for (size_t nl; (nl = shown.find('\n', at)) != std::string::npos; at = nl + 1, ++lines)
        widest = std::max(widest, nl - at);
      widest = std::max(widest, shown.size() - at);
      EXPECT_LE(widest, kMessageBoxColumns);
      // Dialog units are a quarter of a character wide and an eighth of one high. Two lines of at
      // most 3 characters need a width of at least 12 and a height of exactly 16.
      EXPECT_GE(static_cast<size_t>(c.rect.cx), widest * 4);
      EXPECT_EQ(static_cast<size_t>(c.rect.cy), lines * 8);
      EXPECT_LE(c.rect.x + c.rect.cx, t.rect.cx);
    }
  }
  EXPECT_EQ(icon, kIconExclamation);
  EXPECT_EQ(buttons, std::vector<int>{IDOK});
  // The lines are the text's words in order, every blank between them kept but at a wrap.
  std::string joined;
  for (const std::string& line : WrapWords(text, kMessageBoxColumns))
    joined += (joined.empty() ? "" : "\n") + line;
  EXPECT_EQ(shown, joined);
  DialogTemplate question = MessageBoxTemplate("Save Tolvarek list?", "EXIT", MB_YESNOCANCEL);
  // Still holds IDOK from the first template.
  buttons.clear();
  for (const ControlTemplate& c : question.controls)
    if (c.kind == ControlKind::PushButton) buttons.push_back(c.id);
  // The order counts as well as the set: Tab and the arrows follow it, so Tab from Yes reaches No.
  EXPECT_EQ(buttons, (std::vector<int>{IDYES, IDNO, IDCANCEL}));
}

TEST_F(MessageBoxTest, TheRecordKeepsTheTextAsAskedAndTheOwner) {
  const DialogTemplate ownerTemplate = MessageBoxTemplate("x", "Owner", MB_OK);
  // The owner is never opened; it serves only to be recorded and to show its enabled state
  // afterwards.
  TWindow owner(nullptr, ownerTemplate);
  desk.Answer("Long", IDOK);
  const std::string text(120, 'a');
  MessageBox(&owner, text, "Long", MB_OK);
  ASSERT_EQ(desk.Boxes.size(), 1u);
  // The record must hold the text as passed in, without the line breaks that the template puts in
  // for display.
  EXPECT_EQ(desk.Boxes[0].text, text);
  EXPECT_EQ(desk.Boxes[0].owner, &owner);
  // A box disables its owner while it is open, so the owner must be enabled again once MessageBox
  // returns, or it would take no more keys.
  EXPECT_TRUE(owner.Enabled()) << "the owner stayed disabled";
}

}  // namespace
