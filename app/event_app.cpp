#include "app/event_app.h"

#include <cstring>

#include "platform/os/local_time.h"
#include "platform/os/program_ends.h"
#include "platform/window_system/services.h"
#include "scheduler/event_clock.h"
#include "ui/event_dialog.h"

TEventApp::TEventApp(const char* name, int cmdShow, Platform& platform)
    : TApplication(name, cmdShow, platform) {}

TEventApp::~TEventApp() {
  // The window reads the settings while it goes, so it goes before they do.
  DestroyMainWindow();
  if (!ReadOnly) WriteOptions();
}

void TEventApp::InitInstance() {
  ReadOptions();
  LoadList();
  TApplication::InitInstance();
  TEventDialog* w = Main();
  // Once the main window is shown, over it: before, a window manager has no
  // window to place the box on.
  if (w) ReportSettingsRefusal(w);
  // Armed by --start while the notice was up: minimized as after Start; or
  // why nothing was, over the window now shown.
  if (w && w->Clock().LaunchArmed) ShowWindow(w, SW_SHOWMINIMIZED);
  if (w) w->ShowNothingArmed();
}

TWindow* TEventApp::InitMainWindow() {
  main_ = new TEventDialog(*this);
  return main_;
}

TEventDialog* TEventApp::Main() const {
  // The window made by InitMainWindow, as long as it is the main window.
  return MainWindow() ? main_ : nullptr;
}

int TEventApp::CurrentYear() const {
  return ToCivil(LocalNow()).year;
}

void TEventApp::EndInOrder() {
  // Ended by a signal: a changed list is saved as Yes would save it; the main
  // window's end logs, and this object's end writes the options.
  TEventDialog* w = Main();
  if (w && w->ListChanged()) SaveShownList(nullptr);
}

void TEventApp::ProgramsEnded() {
  std::vector<ProgramEnd> ends = TakeProgramEnds();
  if (TEventDialog* w = Main())
    for (const ProgramEnd& end : ends) w->ReportProgramEnd(end);
}

bool TEventApp::StartRequested() {
  TEventDialog* w = Main();
  if (!w) return false;
  w->ArmOnRequest();
  return true;
}
