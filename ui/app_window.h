// AppWindow: what the application asks of its main window. The main window
// implements it, and the program's entry hands the application the function
// that makes it, so the application object knows no window class.
#pragma once

#include <string>
#include <vector>

class ScheduleModel;
class TApplication;
class TWindow;
struct Settings;
struct ProgramEnd;
struct UpcomingCall;

class AppWindow;
// Makes the main window over the application, the settings and the schedule
// it is handed; all three outlive it.
using MainWindowMaker = AppWindow* (*)(TApplication& app, Settings& settings,
                                       ScheduleModel& schedule);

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
  // Requests from the command line (app/schedule_request.h), done as if typed:
  // an entry added at its place, the entry at index removed, an event armed as
  // Start arms the three fields (the date the day it comes).
  virtual void AddListEntry(const std::string& entry) = 0;
  virtual void RemoveListEntry(size_t index) = 0;
  virtual void ArmTyped(const std::string& command, const std::string& time,
                        const std::string& date) = 0;
  // The next calls, the armed event first, on this copy's clock.
  virtual std::vector<UpcomingCall> UpcomingCalls(size_t count) const = 0;

 protected:
  // The window goes as a window, never through this face.
  ~AppWindow() = default;
};
