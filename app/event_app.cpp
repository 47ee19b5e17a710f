#include "app/event_app.h"

#include <cstring>

#include "platform/services.h"
#include "ui/event_dialog.h"

TEventApp::TEventApp(const char* name, int cmdShow) : TApplication(name, cmdShow) {
  std::memset(EventTime, 0, sizeof EventTime);
  std::memset(EventDate, 0, sizeof EventDate);
  std::memset(EventCommand, 0, sizeof EventCommand);
}

TEventApp::~TEventApp() {
  // The window reads the settings while it goes, so it goes before they do.
  DestroyMainWindow();
  WriteOptions();
}

void TEventApp::InitInstance() {
  ReadOptions();
  LoadList();
  TApplication::InitInstance();
  // Armed by --start while the notice was up: minimized as after Start.
  auto* w = static_cast<TEventDialog*>(MainWindow());
  if (w && w->LaunchArmed) ShowWindow(w, SW_SHOWMINIMIZED);
}

TWindow* TEventApp::InitMainWindow() {
  return new TEventDialog();
}

void TEventApp::EndInOrder() {
  // Ended by a signal: a changed list is saved as Yes would save it; the main
  // window's end logs, and this object's end writes the options.
  auto* w = static_cast<TEventDialog*>(MainWindow());
  if (w && w->ListChanged()) SaveList(nullptr);
}
