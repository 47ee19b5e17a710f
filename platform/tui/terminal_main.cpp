#include "platform/tui/terminal_main.h"

#include "platform/tui/terminal_desktop.h"
// After our own headers: term.h defines names such as lines as macros.
#include <ncurses.h>
#include <term.h>
#include <unistd.h>

namespace {

bool CanOpen(std::string* whyNot) {
  if (!::isatty(0) || !::isatty(1)) {
    *whyNot = "no terminal on standard input and output";
    return false;
  }
  // An unknown TERM would end the process inside ncurses' own start.
  int error = 0;
  if (setupterm(nullptr, 1, &error) != OK) {
    *whyNot = "the terminal type in TERM is not known";
    return false;
  }
  del_curterm(cur_term);
  return true;
}

int Run(int, char**, const std::filesystem::path&, const std::function<int(Desktop&)>& program) {
  TerminalDesktop desktop;
  return program(desktop);
}

}  // namespace

const BackEnd& TerminalBackEnd() {
  static const BackEnd backEnd{"terminal", CanOpen, Run};
  return backEnd;
}
