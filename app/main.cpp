// Program entry: chooses the back end, makes the platform current and runs TEventApp.
#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/event_app.h"
#include "platform/qt/qt_desktop.h"
#include "platform/services.h"

namespace {

void Usage() {
  std::printf(
      "Usage: tolvarek\n"
      "Starts programs at a date and time you choose.\n"
      "Settings and list: %s/Tolvarek.INI; activity log: TOLVAREK.LOG beside it.\n"
      "Environment: TOLVAREK_HOME (settings folder), TOLVAREK_HELP (help document).\n",
      GetWindowsDirectory().c_str());
}

bool HasDisplay() {
  for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
    if (const char* s = std::getenv(v); s && *s) return true;
  return false;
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
  if (!HasDisplay()) {
    std::fprintf(stderr, "tolvarek: no display to open windows on (DISPLAY is not set)\n");
    return 1;
  }
  QApplication qt(argc, argv);
  QApplication::setApplicationName("Tolvarek");
  QApplication::setDesktopFileName("tolvarek");
  QApplication::setWindowIcon(ProgramIcon());
  QApplication::setQuitOnLastWindowClosed(false);

  QtDesktop desktop;
  Platform platform;
  platform.desktop = &desktop;
  PlatformScope scope(platform);
  int status;
  {
    TEventApp app("Tolvarek", SW_SHOWNORMAL);
    status = app.Run();
  }
  return status;
}
