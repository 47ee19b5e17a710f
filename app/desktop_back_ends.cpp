/*
 * Lists Qt ahead of the terminal, so main tries Qt first.
 */
#include "app/back_ends.h"
#include "platform/qt/qt_main.h"
#include "platform/tui/terminal_main.h"

std::span<const BackEnd* const> ProgramBackEnds() {
  static const BackEnd* const backEnds[] = {&QtBackEnd(), &TerminalBackEnd()};
  return backEnds;
}
