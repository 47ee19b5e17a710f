// Keys as the terminal sends them, read without waiting and translated into
// the window system's keys: what they mean is the window's business.
#pragma once

#include "platform/window_system/key_input.h"

enum class TerminalInput {
  None,       // nothing to read
  Key,        // a key, in *k
  Mouse,      // a mouse event waits in ncurses
  Resize,     // the terminal changed its size
  Redraw,     // Ctrl+L: draw everything afresh
  Interrupt,  // Ctrl+C or Ctrl+\: the program ends as on SIGINT
  Other,      // read and of no use
};

TerminalInput ReadTerminalKey(KeyPress* k);
