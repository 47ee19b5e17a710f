// Program entry: chooses the back end, makes the platform current and runs TEventApp.
#include <dlfcn.h>
#include <unistd.h>

#include <QApplication>
#include <QSessionManager>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "app/event_app.h"
#include "platform/qt/qt_desktop.h"
#include "platform/services.h"
#include "platform/tui/terminal_desktop.h"

namespace {

void Usage() {
  std::printf(
      "Usage: tolvarek\n"
      "Starts programs at a date and time you choose.\n"
      "Settings and list: %s/Tolvarek.INI; activity log: TOLVAREK.LOG beside it.\n"
      "Environment: TOLVAREK_DESKTOP=qt or terminal (the back end; else Qt where a display\n"
      "opens, else the terminal), TOLVAREK_HOME (settings folder), TOLVAREK_HELP (help).\n",
      GetWindowsDirectory().c_str());
}

// Whether an X display can be opened, asked of Xlib itself where it is there.
bool XDisplayOpens() {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) return false;
  void* xlib = ::dlopen("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
  if (!xlib) return true;  // let Qt try and say why
  using Open = void* (*)(const char*);
  using Close = int (*)(void*);
  auto open = reinterpret_cast<Open>(::dlsym(xlib, "XOpenDisplay"));
  auto close = reinterpret_cast<Close>(::dlsym(xlib, "XCloseDisplay"));
  void* d = open ? open(nullptr) : nullptr;
  if (d && close) close(d);
  ::dlclose(xlib);
  return d != nullptr;
}

bool WindowsCanOpen() {
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  const char* qpa = std::getenv("QT_QPA_PLATFORM");
  return (wayland && *wayland) || (qpa && *qpa) || XDisplayOpens();
}

int RunOn(Desktop& desktop, QGuiApplication* qt = nullptr) {
  Platform platform;
  platform.desktop = &desktop;
  PlatformScope scope(platform);
  TEventApp app("Tolvarek", SW_SHOWNORMAL);
  if (qt) {
    // The desktop session ending asks the close check, as a logout should:
    // Cancel at the exit question keeps the session going.
    QObject::connect(qt, &QGuiApplication::commitDataRequest, [&app](QSessionManager& manager) {
      if (!manager.allowsInteraction()) return;
      bool may = app.CanClose();
      manager.release();
      if (!may) manager.cancel();
    });
  }
  return app.Run();
}

}  // namespace

int main(int argc, char** argv) {
  Q_INIT_RESOURCE(resources);
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) {
      Usage();
      return 0;
    }
    if (!std::strcmp(argv[i], "--version")) {
      std::printf("Tolvarek 1.0\n");
      return 0;
    }
  }
  std::string choice = std::getenv("TOLVAREK_DESKTOP") ? std::getenv("TOLVAREK_DESKTOP") : "";
  if (choice.empty()) {
    if (WindowsCanOpen())
      choice = "qt";
    else if (::isatty(0) && ::isatty(1))
      choice = "terminal";
  }
  if (choice == "terminal") {
    if (!::isatty(0) || !::isatty(1)) {
      std::fprintf(
          stderr,
          "tolvarek: the terminal back end needs a terminal on standard input and output\n");
      return 1;
    }
    int status;
    {
      TerminalDesktop desktop;
      status = RunOn(desktop);
    }
    return status;
  }
  if (choice != "qt") {
    std::fprintf(stderr,
                 choice.empty()
                     ? "tolvarek: no display to open windows on and no terminal to draw in\n"
                     : "tolvarek: TOLVAREK_DESKTOP must be qt or terminal\n");
    return 1;
  }
  QApplication qt(argc, argv);
  QApplication::setApplicationName("Tolvarek");
  QApplication::setDesktopFileName("tolvarek");
  QApplication::setWindowIcon(ProgramIcon());
  QApplication::setQuitOnLastWindowClosed(false);
  QtDesktop desktop;
  return RunOn(desktop, &qt);
}
