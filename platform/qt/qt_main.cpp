#include "platform/qt/qt_main.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QSessionManager>
#include <QSocketNotifier>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>

#include "platform/os/display_probe.h"
#include "platform/os/session_bus.h"
#include "platform/os/shutdown_signals.h"
#include "platform/os/single_instance.h"
#include "platform/qt/qt_desktop.h"
#include "platform/window_system/application.h"

// Outside any namespace, as Qt asks.
static void InitResources() {
  Q_INIT_RESOURCE(resources);
}

namespace {

bool Set(const char* name) {
  const char* v = std::getenv(name);
  return v && *v;
}

// Qt ends the process when its platform does not open, so a child tries first.
bool PlatformOpensInAChild() {
  pid_t pid = ::fork();
  if (pid < 0) return false;
  if (pid == 0) {
    int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null >= 0) ::dup2(null, 2);
    rlimit none{0, 0};
    ::setrlimit(RLIMIT_CORE, &none);
    int argc = 1;
    char name[] = "tolvarek";
    char* argv[] = {name, nullptr};
    { QGuiApplication probe(argc, argv); }
    ::_exit(0);
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Long enough for a bus under load to answer, short against the one-second tick.
constexpr int kBusDeadlineMs = 500;

bool CanOpen(std::string* whyNot) {
  bool qpa = Set("QT_QPA_PLATFORM");
  if (!DisplayNamed()) {
    *whyNot = "no display to open windows on";
    return false;
  }
  // Before any Qt: the probing child below connects to the bus as Qt does.
  SettleSessionBus(kBusDeadlineMs);
  // The usual case needs no child: Qt's default platform on an X display.
  if (!qpa && XDisplayOpens()) return true;
  if (PlatformOpensInAChild()) return true;
  *whyNot =
      qpa ? "the Qt platform named in QT_QPA_PLATFORM does not open" : "the display does not open";
  return false;
}

QtMessageHandler previousHandler = nullptr;

// A display that is slow to accept (a login, a loaded server) may refuse Qt's
// own connection a moment after it answered our probe, and Qt then ends the
// process. Until this deadline such a start begins again, the process image
// and all: Qt cannot make its platform twice.
constexpr long kDisplayWaitMs = 15000;
constexpr char kDisplayWaitVar[] = "TOLVAREK_DISPLAY_WAIT_UNTIL";
char** programArgv = nullptr;

long MonotonicMs() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * 1000L + now.tv_nsec / 1000000L;
}

// The monotonic clock is the machine's, so the deadline outlives an exec.
long DisplayWaitUntil() {
  const char* v = std::getenv(kDisplayWaitVar);
  return v && *v ? std::atol(v) : MonotonicMs() + kDisplayWaitMs;
}

// Only X: a Wayland compositor or a platform named by hand ends as Qt says.
bool MayWaitForDisplay() {
  const char* qpa = std::getenv("QT_QPA_PLATFORM");
  return programArgv && (!qpa || !*qpa || !std::strcmp(qpa, "xcb")) && !Set("WAYLAND_DISPLAY") &&
         MonotonicMs() < DisplayWaitUntil();
}

[[noreturn]] void StartAgain() {
  std::string until = std::to_string(DisplayWaitUntil());
  ::setenv(kDisplayWaitVar, until.c_str(), 1);
  ::usleep(300 * 1000);
  ::execv("/proc/self/exe", programArgv);
  ::_exit(1);
}

// Qt's note that it made up a runtime folder (no XDG_RUNTIME_DIR, or a root
// start) says nothing a user of ours can act on: we keep no files there.
void QuietHandler(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type == QtWarningMsg && text.startsWith(QLatin1String("QStandardPaths: "))) return;
  // The refused connection is told only once it is the last try.
  if ((type == QtWarningMsg || type == QtInfoMsg) &&
      (text.contains(QLatin1String("could not connect to display")) ||
       text.contains(QLatin1String("Could not load the Qt platform plugin"))) &&
      MayWaitForDisplay())
    return;
  if (type == QtFatalMsg &&
      text.contains(QLatin1String("no Qt platform plugin could be initialized")) &&
      MayWaitForDisplay())
    StartAgain();
  if (previousHandler)
    previousHandler(type, context, text);
  else
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, text)));
}

bool ShowMainWindow(QtDesktop& desktop, const std::string& activationToken) {
  TApplication* app = desktop.Application();
  if (!app || !app->MainWindow()) return false;
  desktop.ActivateWith(activationToken);
  app->ShowWindow(app->MainWindow(), SW_SHOWNORMAL);
  return true;
}

bool ArmOnRequest(Desktop& desktop) {
  TApplication* app = desktop.Application();
  return app && app->StartRequested();
}

std::string AnswerRequest(Desktop& desktop, const std::string& request) {
  TApplication* app = desktop.Application();
  return app ? app->AnswerRequest(request) : std::string();
}

int Run(int argc, char** argv, const std::filesystem::path& settings,
        const std::function<int(Desktop&)>& program) {
  SettleSessionBus(kBusDeadlineMs);
  InitResources();
  programArgv = argv;
  ::setenv(kDisplayWaitVar, std::to_string(DisplayWaitUntil()).c_str(), 1);
  previousHandler = qInstallMessageHandler(QuietHandler);
  QApplication qt(argc, argv);
  // The programs it starts have their own displays to wait for.
  ::unsetenv(kDisplayWaitVar);
  programArgv = nullptr;
  QApplication::setApplicationName("Tolvarek");
  QApplication::setDesktopFileName("tolvarek");
  QApplication::setWindowIcon(ProgramIcon());
  QApplication::setQuitOnLastWindowClosed(false);
  QtDesktop desktop;

  // The desktop session ending asks the close check, as a logout should:
  // Cancel at the exit question keeps the session going.
  QObject::connect(&qt, &QGuiApplication::commitDataRequest, [&desktop](QSessionManager& manager) {
    TApplication* app = desktop.Application();
    if (!manager.allowsInteraction() || !app) return;
    bool may = app->CanClose();
    manager.release();
    if (!may) manager.cancel();
  });

  std::unique_ptr<QSocketNotifier> signalWatch;
  if (ShutdownSignalFd() >= 0) {
    signalWatch = std::make_unique<QSocketNotifier>(ShutdownSignalFd(), QSocketNotifier::Read);
    QObject::connect(signalWatch.get(), &QSocketNotifier::activated, [&desktop] {
      // Every dialog and box that is open ends as its Cancel would, then the loop.
      desktop.HandleShutdownSignal();
    });
  }

  int showFd = ListenForShowRequests(settings);
  std::unique_ptr<QSocketNotifier> shows;
  if (showFd >= 0) {
    shows = std::make_unique<QSocketNotifier>(showFd, QSocketNotifier::Read);
    QObject::connect(shows.get(), &QSocketNotifier::activated, [showFd, &desktop] {
      AnswerShowRequest(
          showFd, [&desktop](const std::string& token) { return ShowMainWindow(desktop, token); },
          [&desktop] { return ArmOnRequest(desktop); },
          [&desktop](const std::string& request) { return AnswerRequest(desktop, request); });
    });
  }
  int status = program(desktop);
  shows.reset();
  StopShowRequests(showFd);
  return status;
}

}  // namespace

const BackEnd& QtBackEnd() {
  static const BackEnd backEnd{"qt", CanOpen, Run};
  return backEnd;
}
