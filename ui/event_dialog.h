// TEventDialog: the main window. It holds the controls and names the
// operations; the features own their state and do the work: the event clock
// (scheduler/event_clock.h) and the entry fields (fields/entry_fields.h). The
// call, its report and the log are still its members, in call/.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/os/program_ends.h"
#include "platform/window_system/window.h"

class TEventApp;
class EventClock;
class EntryFields;
struct EventMoment;
struct UpcomingCall;
enum AdvanceReason : int;
enum SelectMode : int;

inline constexpr unsigned kEventTimerId = 0x8001;
inline constexpr unsigned kCountTimerId = 0x8002;
inline constexpr const char* kHelpFile = "TOLVAREK.HLP";
inline constexpr const char* kLogFile = "TOLVAREK.LOG";

// The state each feature owns is its feature object's; the operations here forward to them.
class TEventDialog : public TDialog {
 public:
  explicit TEventDialog(TEventApp& app);
  ~TEventDialog() override;
  void SetupWindow() override;
  TEventApp* App() const;

  // Window state.
  int16_t LogFull = 0;
  int16_t Canceled = 0;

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

  // The year of the platform's clock, and a date and time read in it.
  int CurrentYear() const;
  std::optional<EventMoment> MomentOf(std::string_view date, std::string_view time) const;

  // Next-event selection and the list.
  int SelectNextEvent(SelectMode mode) const;
  std::vector<UpcomingCall> UpcomingCalls(size_t count) const;
  void ShowUpcoming();
  void AddEntry();
  void RemoveEntry();

  // Entry fields (fields/entry_fields.h): load mode copies into the current
  // event, check mode only checks.
  EntryFields& Fields() const { return *fields_; }
  const char* ReadCommand(bool load);
  const char* ReadDate(bool load);
  const char* ReadTime(bool load);
  void LoadCheckedFields();

  // Event call, report and log.
  void CallEvent();
  void ReportCall(unsigned result);
  // A program it started has ended: "Event Program Ended;", and a notice when it failed.
  void ReportProgramEnd(const ProgramEnd& end);
  void WriteLog(const char* message, const char* second);

  // Buttons of the shell.
  void CloseProgram();
  // Escape and the close box.
  void QuickClose();
  // While an event is armed, or Recycle List waits for the day change: asks
  // whether to end all the same. True when nothing waits or the answer is Yes.
  bool MayEndArmed();
  // Whether the list differs from the one loaded or last saved.
  bool ListChanged() const;
  void ListSaved() { ListAsSaved = CommandBox->Items(); }
  void ShowHelp();
  void EditOptions();

 private:
  std::unique_ptr<EventClock> clock_;
  std::unique_ptr<EntryFields> fields_;
  // The list as it was loaded or last saved.
  std::vector<std::string> ListAsSaved;
  // The programs started and not yet seen to end, by what the start returned.
  std::map<unsigned, std::string> Running;
};
