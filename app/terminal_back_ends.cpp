// The terminal program's back ends. Where a display opens it runs the Qt
// program in its own place (exec, same process), so a session without one
// never loads Qt, ICU or X11.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "app/back_ends.h"
#include "platform/os/display_probe.h"
#include "platform/os/shutdown_signals.h"
#include "platform/tui/terminal_main.h"

namespace {

// Beside this program in a build tree, else where the package puts it
// from this program's folder.
std::filesystem::path QtProgram() {
  std::error_code ec;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return TOLVAREK_QT_PROGRAM;
  std::filesystem::path beside = self.parent_path() / "tolvarek-qt";
  if (::access(beside.c_str(), X_OK) == 0) return beside;
  return (self.parent_path() / TOLVAREK_QT_PROGRAM).lexically_normal();
}

bool CanOpen(std::string* whyNot) {
  if (!DisplayNamed()) {
    *whyNot = "no display to open windows on";
    return false;
  }
  // An X display is asked here, so one that does not open stays in this
  // program; another platform is the Qt program's to try (and to leave for
  // the terminal).
  const char* qpa = std::getenv("QT_QPA_PLATFORM");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  bool named = qpa && *qpa;
  bool x = named ? std::strncmp(qpa, "xcb", 3) == 0 : !(wayland && *wayland);
  if (!x || XDisplayOpens()) return true;
  *whyNot = named ? "the Qt platform named in QT_QPA_PLATFORM does not open"
                  : "the display does not open";
  return false;
}

int Run(int argc, char** argv, const std::filesystem::path& settings,
        const std::function<int(Desktop&)>& program) {
  // The settings folder's lock closes on exec; the Qt program takes it again,
  // and sets up its signal handling, as a start of its own.
  std::filesystem::path qt = QtProgram();
  ::execv(qt.c_str(), argv);
  int error = errno;
  std::fprintf(stderr, "tolvarek: cannot start %s: %s\n", qt.c_str(), std::strerror(error));
  const char* wanted = std::getenv("TOLVAREK_DESKTOP");
  std::string whyNot;
  if ((!wanted || !*wanted) && TerminalBackEnd().CanOpen(&whyNot)) {
    InstallShutdownSignals();
    return TerminalBackEnd().Run(argc, argv, settings, program);
  }
  return 1;
}

}  // namespace

std::span<const BackEnd* const> ProgramBackEnds() {
  static const BackEnd qtProgram{"qt", CanOpen, Run, true};
  static const BackEnd* const backEnds[] = {&qtProgram, &TerminalBackEnd()};
  return backEnds;
}
