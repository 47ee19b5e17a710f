// AppWindow: what the application asks of its main window. The main window
// implements it, and the program's entry hands TEventApp the function that
// makes it, so the application object knows no window class.
#pragma once

#include <string>
#include <vector>

class TWindow;
struct ProgramEnd;

class AppWindow {
 public:
  // The window itself: owner of the start-up boxes, shown minimized after --start.
  virtual TWindow& Window() = 0;
  // The list as the window shows it, which the exit question saves.
  virtual const std::vector<std::string>& ShownList() const = 0;
  // Whether the list differs from the one loaded or last saved.
  virtual bool ListChanged() const = 0;
  // The shown list was written: it now counts as saved.
  virtual void ListSaved() = 0;
  // Armed by --start while the start-up notice was up.
  virtual bool LaunchArmed() const = 0;
  // Why --start armed nothing, once the window is shown.
  virtual void ShowNothingArmed() = 0;
  // A started program ended.
  virtual void ReportProgramEnd(const ProgramEnd& end) = 0;
  // A second "tolvarek --start" while this copy runs.
  virtual void ArmOnRequest() = 0;
  // The machine is about to sleep, or woke.
  virtual void PrepareForSleep(bool sleeping) = 0;
  // WakeForEvent changed: the wake alarm follows.
  virtual void WakeForEventChanged() = 0;

 protected:
  // The window goes as a window, never through this face.
  ~AppWindow() = default;
};
