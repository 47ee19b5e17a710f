#include "platform/tui/terminal_keys.h"

#include <ncurses.h>

#include <utility>

#include "platform/window_system/text_lines.h"

namespace {

bool KeyOfCode(wint_t code, KeyPress* k) {
  static const std::pair<wint_t, Key> keys[] = {
      {KEY_UP, Key::Up},        {KEY_DOWN, Key::Down},
      {KEY_LEFT, Key::Left},    {KEY_RIGHT, Key::Right},
      {KEY_HOME, Key::Home},    {KEY_END, Key::End},
      {KEY_DC, Key::Delete},    {KEY_BACKSPACE, Key::Backspace},
      {KEY_PPAGE, Key::PageUp}, {KEY_NPAGE, Key::PageDown},
      {KEY_ENTER, Key::Return}, {KEY_BTAB, Key::Tab},
      {KEY_F(1), Key::F1},      {KEY_F(5), Key::F5},
      {KEY_F(6), Key::F6},
  };
  for (auto [c, key] : keys)
    if (c == code) {
      k->key = key;
      if (code == KEY_BTAB) k->mods |= kShift;
      return true;
    }
  return false;
}

}  // namespace

TerminalInput ReadTerminalKey(KeyPress* k) {
  wint_t c;
  int r = get_wch(&c);
  if (r == ERR) return TerminalInput::None;
  *k = KeyPress{};
  if (r == KEY_CODE_YES) {
    if (c == KEY_RESIZE) return TerminalInput::Resize;
    if (c == KEY_MOUSE) return TerminalInput::Mouse;
    return KeyOfCode(c, k) ? TerminalInput::Key : TerminalInput::Other;
  }
  if (c == 27) {
    // Esc and a key at once is Alt and that key; Esc alone is Escape.
    int next = get_wch(&c);
    if (next == ERR) {
      k->key = Key::Escape;
      return TerminalInput::Key;
    }
    if (next == KEY_CODE_YES) {
      if (KeyOfCode(c, k)) {
        k->mods |= kAlt;
        return TerminalInput::Key;
      }
      // Esc, then a resize or a click that came on its heels: both count.
      ungetch(static_cast<int>(c));
      k->key = Key::Escape;
      return TerminalInput::Key;
    }
    k->mods = kAlt;
  }
  // Raw mode keeps Ctrl+C and Ctrl+\ from becoming signals; they end the
  // program as SIGINT would, wherever the focus is: no field here edits with them.
  if ((c == 3 || c == 28) && !k->mods) return TerminalInput::Interrupt;
  if (c == 12 && !k->mods) return TerminalInput::Redraw;  // Ctrl+L
  if (c == '\t')
    k->key = Key::Tab;
  else if (c == '\r' || c == '\n')
    k->key = Key::Return;
  else if (c == 127 || c == 8)
    k->key = Key::Backspace;
  else if (c < 32) {
    k->mods |= kCtrl;
    k->text = std::string(1, static_cast<char>('a' + c - 1));
  } else {
    std::string s = Utf8Of(static_cast<char32_t>(c));
    if ((k->mods & kAlt) && s.size() == 1 && s[0] >= 'A' && s[0] <= 'Z') s[0] += 'a' - 'A';
    k->text = s;
  }
  return TerminalInput::Key;
}
