// TEventDialog: the main window. It holds the controls and names the
// operations; the features own their state and do the work: the event clock
// (scheduler/event_clock.h), the list (ui/schedule_list.h), the entry
// fields (fields/entry_fields.h), and the call with its report and the log
// (call/event_call.h). Each is handed only the controls and features it uses.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/window_system/window.h"
#include "ui/app_window.h"

class ScheduleModel;
class TApplication;
struct Settings;
class EventClock;
class MainClockView;
class EntryFields;
class EventCall;
class ScheduleList;
struct ProgramEnd;
struct UpcomingCall;
enum AdvanceReason : int;
enum SelectMode : int;

inline constexpr const char* kHelpFile = "TOLVAREK.HLP";

// The state each feature owns is its feature object's; the operations here forward to them.
class TEventDialog : public TDialog, public AppWindow {
 public:
  // settings and schedule are the application's, and outlive the window.
  TEventDialog(TApplication& app, Settings& settings, ScheduleModel& schedule);
  ~TEventDialog() override;
  // The main window, as the program's entry hands it to the application.
  static AppWindow* Make(TApplication& app, Settings& settings, ScheduleModel& schedule);
  void SetupWindow() override;

  TComboBox* CommandBox;
  TEdit* TimeEdit;
  TEdit* DateEdit;
  TStatic* ClockTime;
  TStatic* ClockDate;

  // Event clock and dispatch (scheduler/event_clock.h).
  EventClock& Clock() const { return *clock_; }
  int ActivateTimer();
  void StartEvent();
  void TimerTick(unsigned timerId);
  void AdvanceEvent(AdvanceReason reason);
  int LoadNextEvent(int index);
  void CatchUp();
  void SaveArmedEvent();
  void ArmAtLaunch();
  // Why --start armed nothing, once the main window is shown.
  void ShowNothingArmed() override;
  // A second "tolvarek --start" while this copy runs: arms at the next tick.
  void ArmOnRequest() override;
  void PrepareForSleep(bool sleeping) override;
  void WakeForEventChanged() override;
  bool LaunchArmed() const override;

  // Next-event selection (scheduler/event_clock.h) and the list
  // (ui/schedule_list.h).
  ScheduleList& List() const { return *list_; }
  int SelectNextEvent(SelectMode mode) const;
  std::vector<UpcomingCall> UpcomingCalls(size_t count) const override;
  void AddListEntry(const std::string& entry) override;
  void RemoveListEntry(size_t index) override;
  void ArmTyped(const std::string& command, const std::string& time,
                const std::string& date) override;
  void ShowUpcoming();
  void AddEntry();
  void RemoveEntry();

  // Entry fields (fields/entry_fields.h): each reader checks its field and
  // keeps what it took; LoadCheckedFields arms the three.
  EntryFields& Fields() const { return *fields_; }
  const char* ReadCommand();
  const char* ReadDate();
  const char* ReadTime();
  void LoadCheckedFields();

  // Event call, report and log (call/event_call.h).
  EventCall& Call() const { return *call_; }
  void CallEvent();
  void ReportCall(unsigned result);
  void ReportProgramEnd(const ProgramEnd& end) override;
  void WriteLog(const char* message, const char* second);

  // Buttons of the shell.
  void CloseProgram();
  // Escape and the close box.
  void QuickClose();
  // While an event is armed, or Recycle List waits for the day change: asks
  // whether to end all the same. True when nothing waits or the answer is Yes.
  bool MayEndArmed();
  // Whether the list differs from the one loaded or last saved.
  bool ListChanged() const override;
  void ListSaved() override;
  const std::vector<std::string>& ShownList() const override;
  TWindow& Window() override { return *this; }
  void ShowHelp();
  void EditOptions();

 private:
  Settings& settings_;
  ScheduleModel& schedule_;
  // Made in this order, each handed the ones before it.
  std::unique_ptr<EntryFields> fields_;
  std::unique_ptr<EventCall> call_;
  std::unique_ptr<MainClockView> view_;
  std::unique_ptr<EventClock> clock_;
  std::unique_ptr<ScheduleList> list_;
};
