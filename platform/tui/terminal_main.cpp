#include "platform/tui/terminal_main.h"

#include "platform/os/single_instance.h"
#include "platform/tui/terminal_desktop.h"
#include "platform/window_system/application.h"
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

int Run(int, char**, const std::filesystem::path& settings,
        const std::function<int(Desktop&)>& program) {
  TerminalDesktop desktop;
  // A second start, and the command line's requests, are answered here too.
  // A plain second start is told that this copy runs: its window is in another terminal.
  int requestFd = ListenForShowRequests(settings);
  if (requestFd >= 0)
    desktop.Watch(requestFd, [requestFd, &desktop] {
      // The application object exists only while the program runs.
      AnswerShowRequest(
          requestFd, [] { return false; },
          [&desktop] { return desktop.Application() && desktop.Application()->StartRequested(); },
          [&desktop](const std::string& request) {
            TApplication* app = desktop.Application();
            return app ? app->AnswerRequest(request) : std::string();
          });
    });
  int status = program(desktop);
  desktop.Watch(-1, nullptr);
  StopShowRequests(requestFd);
  return status;
}

}  // namespace

const BackEnd& TerminalBackEnd() {
  static const BackEnd backEnd{"terminal", CanOpen, Run};
  return backEnd;
}
