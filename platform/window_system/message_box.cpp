/*
 * Turns a text, caption and style into a dialog template and runs it as a modal dialog whose
 * result is the id of the button that ended it. The template builder wraps the text first, since
 * the line count and the longest line fix the size of the box and the place of its buttons. The
 * dialog's constructor then gives each push button a handler that ends the box with that button's
 * own id.
 */
#include "platform/window_system/message_box.h"

#include <algorithm>
#include <utility>

#include "platform/window_system/text_lines.h"
#include "platform/window_system/win_types.h"

namespace {

// Null means the style names no icon; the layout then starts the text further left and adds no
// icon static.
const char* IconOf(unsigned style) {
  switch (style & MB_ICONMASK) {
    case MB_ICONSTOP:
      return kIconStop;
    case MB_ICONQUESTION:
      return kIconQuestion;
    case MB_ICONEXCLAMATION:
      return kIconExclamation;
    case MB_ICONINFORMATION:
      return kIconInformation;
    default:
      return nullptr;
  }
}

constexpr uint32_t kChild = WS_CHILD | WS_VISIBLE;

}  // namespace

DialogTemplate MessageBoxTemplate(const std::string& text, const std::string& caption,
                                  unsigned style) {
  std::vector<std::string> lines = WrapWords(text, kMessageBoxColumns);
  std::string shown;
  // Starting at 1 keeps the text control from having no width when the text is empty.
  int columns = 1;
  for (const std::string& line : lines) {
    if (&line != &lines.front()) shown += '\n';
    shown += line;
    columns = std::max(columns, static_cast<int>(TextColumns(line)));
  }
  std::vector<std::pair<const char*, int>> buttons = {{"&OK", IDOK}};
  const unsigned type = style & MB_TYPEMASK;
  // Any type other than these two keeps the single OK button set above.
  if (type == MB_YESNOCANCEL || type == MB_YESNO) buttons = {{"&Yes", IDYES}, {"&No", IDNO}};
  if (type == MB_YESNOCANCEL) buttons.emplace_back("&Cancel", IDCANCEL);
  const char* icon = IconOf(style);

  // Dialog units on whole character cells: a quarter of a character across,
  // an eighth down, so a terminal shows the same lines as a window.
  const int textX = icon ? 36 : 8, textY = 8;
  const int textHeight = static_cast<int>(lines.size()) * 8;
  const int body = std::max(textHeight, icon ? 16 : 0);
  // Rounds up to a multiple of 8 so the buttons start on a whole character row: one line without
  // an icon gives (8 + 8 + 8 + 7) / 8 * 8 = 24.
  const int buttonY = (textY + body + 8 + 7) / 8 * 8;
  const int buttonWidth = 40, gap = 8;
  const int row = static_cast<int>(buttons.size()) * (buttonWidth + gap) - gap;
  const int width = std::max(
      {textX + columns * 4 + 8, row + 16, (static_cast<int>(TextColumns(caption)) + 8) * 4});

  DialogTemplate t;
  t.id = kMessageBoxTemplate;
  t.caption = caption;
  t.rect = DialogRect{0, 0, width, buttonY + 14 + 6};
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER;
  if (icon) t.controls.push_back({ControlKind::Static, -1, icon, {8, 8, 20, 16}, kChild | SS_ICON});
  t.controls.push_back({ControlKind::Static,
                        -1,
                        shown,
                        {textX, textY, columns * 4, textHeight},
                        kChild | SS_LEFTNOWORDWRAP});
  int x = (width - row) / 2;
  // The style names the default button; one it does not have leaves the first.
  size_t chosen = (style & MB_DEFMASK) / MB_DEFBUTTON2;
  // The division turns the style's bits into an index from 0, so the third button asked of a
  // Yes/No box gives 2 and falls back to Yes.
  if (chosen >= buttons.size()) chosen = 0;
  for (size_t i = 0; i < buttons.size(); ++i) {
    uint32_t s = kChild | WS_TABSTOP | (i == 0 ? WS_GROUP : 0) |
                 (i == chosen ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
    t.controls.push_back({ControlKind::PushButton,
                          buttons[i].second,
                          buttons[i].first,
                          {x, buttonY, buttonWidth, 14},
                          s});
    x += buttonWidth + gap;
  }
  return t;
}

// Holder is the first base because TDialog is handed its tmpl, which must be built by then. Bases
// also come before members, so text is read for the template before it is moved into text_.
TMessageBox::TMessageBox(TApplication& app, TWindow* owner, std::string text,
                         const std::string& caption, unsigned style)
    : Holder{MessageBoxTemplate(text, caption, style)},
      TDialog(&app, owner, tmpl),
      text_(std::move(text)),
      style_(style) {
  for (const auto& c : Controls())
    if (c->Kind() == ControlKind::PushButton) {
      int id = c->Id();
      OnCommand(id, [this, id] { EndDialog(id); });
    }
  // A box opens on its default button, so Enter gives the answer the style chose.
  if (TButton* b = DefaultButton()) SetFocus(b->Id());
}

// A Yes/No/Cancel box relies on its Cancel button's handler from the constructor, as this would
// answer OK there.
void TMessageBox::DefaultCommand(int id) {
  if (id == IDCANCEL) EndDialog((style_ & MB_TYPEMASK) == MB_YESNO ? IDNO : IDOK);
}
