// TEventDialog: the main window. One class; its member functions live in the
// folder of the feature they belong to (Start and the tick in scheduler/,
// the readers in fields/, the call and the log in call/).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "fields/field_buffers.h"
#include "fields/field_readers.h"
#include "platform/os/program_ends.h"
#include "platform/window_system/window.h"
#include "scheduler/event_clock.h"
#include "scheduler/event_moment.h"
#include "scheduler/next_event.h"
#include "scheduler/upcoming.h"

class TEventApp;

// EventMissed: the armed minute passed unseen; the list moves on as after a call.
enum AdvanceReason { EventDue = 0, DayChange = 100, EventMissed = 200 };

inline constexpr unsigned kEventTimerId = 0x8001;
inline constexpr unsigned kCountTimerId = 0x8002;
inline constexpr const char* kHelpFile = "TOLVAREK.HLP";
inline constexpr const char* kLogFile = "TOLVAREK.LOG";

// The state each feature owns is declared in that feature's folder.
class TEventDialog : public TDialog, public EventClockState, private FieldBuffers {
 public:
  explicit TEventDialog(TEventApp& app);
  ~TEventDialog() override;
  void SetupWindow() override;
  TEventApp* App() const;

  // Window state.
  int16_t LogFull = 0;
  uint16_t TimerId = 0;
  int16_t Canceled = 0;

  TComboBox* CommandBox;
  TEdit* TimeEdit;
  TEdit* DateEdit;
  TStatic* ClockTime;
  TStatic* ClockDate;

  // Event clock and dispatch.
  int ActivateTimer();
  void StartEvent();
  // Refuses a checked date and time already before the current minute; true when handled.
  bool TimePassedAtStart();
  void TimerTick(unsigned timerId);
  void AdvanceEvent(AdvanceReason reason);
  int LoadNextEvent(int index);
  // Loads what choose picks, passing over each entry the readers refuse, until
  // one is loaded (its index), choose has nothing (-1) or keepArmed says the
  // armed event goes first (-1).
  int LoadFromList(const std::function<int()>& choose,
                   const std::function<bool(int)>& keepArmed = nullptr);
  // The "Event Skipped;" record of a list line that cannot be armed.
  void LogSkipped(const std::string& line);
  // Whether the armed event is due on the day just begun before the list entry's minute.
  bool ComesFirst(const std::string& entry) const;
  // Missed events and days that passed between two ticks, in their order.
  void CatchUp();
  // Keeps the armed event (or its absence) in the settings file.
  void SaveArmedEvent();
  // "tolvarek --start": arms from the list or the saved event, or says why not.
  void ArmAtLaunch();

  // The year of the platform's clock, and a date and time read in it.
  int CurrentYear() const;
  std::optional<EventMoment> MomentOf(std::string_view date, std::string_view time) const;

  // Next-event selection and the list.
  int SelectNextEvent(SelectMode mode) const;
  // The next calls the options would make, the armed event first.
  std::vector<UpcomingCall> UpcomingCalls(size_t count) const;
  // F5: the next 20 calls in a box of their own.
  void ShowUpcoming();
  void AddEntry();
  void RemoveEntry();

  // Entry fields: load mode copies into the current event, check mode only checks.
  const char* ReadCommand(bool load);
  const char* ReadDate(bool load);
  const char* ReadTime(bool load);
  const char* ParseCommand();
  const char* ParseDate();
  const char* ParseTime();
  const char* CheckCommand(const char* text);
  const char* CheckDate(const char* text);
  const char* CheckTime(const char* text);
  // Copies what the three readers accepted in check mode into the current event.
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
  // The list as it was loaded or last saved.
  std::vector<std::string> ListAsSaved;
  // The programs started and not yet seen to end, by what the start returned.
  std::map<unsigned, std::string> Running;
  // Entries refused while the list chooses the next one.
  PassedOver RefusedNow;
  // What a walk through missed time met: an event whose minute passed, or a
  // list line that could not be armed when its turn came.
  struct MissedEvent {
    std::string command, date, time;
    bool calledLate = false;
    bool skipped = false;
    // The list entry it is, -1 for an event armed by hand.
    int entry = -1;
  };
  // While a walk runs: the list read once, what it met, the entry armed.
  const ListIndex* WalkIndex = nullptr;
  std::vector<MissedEvent>* WalkRun = nullptr;
  int WalkArmed = -1;
  bool WalkLoaded = false;
  // The list waits for the next day: shown once the walk is over.
  bool WalkWaiting = false;
  // Arms entry index as the walk's next event, from its text alone.
  int ArmInWalk(int index, const std::string& text);
  // The list entry the armed event came from, -1 when none.
  int ArmedEntry() const;
  void MissEvent();
  // Each entry once, at its latest time in the walk; calls those within LateLimit.
  void EndWalk(std::vector<MissedEvent>& run);
  // Sets the reference for its lifetime and restores the one before.
  class ReferenceScope {
   public:
    ReferenceScope(TEventDialog& w, const std::string& date, const std::string& time);
    ~ReferenceScope();
    ReferenceScope(const ReferenceScope&) = delete;
    ReferenceScope& operator=(const ReferenceScope&) = delete;

   private:
    TEventDialog& w_;
    std::string date_, time_;
  };
  void ChangeDay(const std::string& date, const char* refTime);
  void ShowMissed(const std::vector<MissedEvent>& run);
};
