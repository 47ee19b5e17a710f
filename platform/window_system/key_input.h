// A key as the back ends report it: which key, the modifiers held, and the
// character it types. What it means is the window's business, not theirs.
#pragma once

#include <string>

enum class Key {
  Char,  // text holds the character (a space too)
  Tab,
  Return,
  Escape,
  Up,
  Down,
  Left,
  Right,
  Home,
  End,
  Delete,
  Backspace,
  PageUp,
  PageDown,
  F1,
  F5,
  F6,
};

constexpr unsigned kShift = 1, kCtrl = 2, kAlt = 4;

struct KeyPress {
  Key key = Key::Char;
  unsigned mods = 0;
  std::string text;  // UTF-8, for Key::Char
};
