// The event clock: the timer, Start, the tick with its due test, the advance
// step, the walk through time that passed unseen and the armed event kept
// across a restart: a controller over the schedule model (which holds what
// the last tick saw) that shows what it does through its view (clock_view.h).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "scheduler/event_moment.h"
#include "scheduler/late_queue.h"
#include "scheduler/next_event.h"
#include "scheduler/upcoming.h"

class TApplication;
struct Settings;
struct TypedFields;
class ClockView;
class EventCall;
class ScheduleModel;

inline constexpr unsigned kEventTimerId = 0x8001;

// EventMissed: the armed minute passed unseen; the list moves on as after a call.
enum AdvanceReason : int { EventDue = 0, DayChange = 100, EventMissed = 200 };

class EventClock {
 public:
  // app: the platform's clock, tray, notices and settings file; settings:
  // the options; model: the entries, the armed event and what the last tick
  // saw; view: what the clock shows and the fields Start reads; call calls
  // the due event and keeps the log.
  EventClock(TApplication& app, const Settings& settings, ScheduleModel& model, ClockView& view,
             EventCall& call);
  ~EventClock();
  EventClock(const EventClock&) = delete;
  EventClock& operator=(const EventClock&) = delete;

  // The event timer's id while it runs, else 0.
  unsigned Timer() const { return TimerId; }
  // Whether --start armed something (or the list waits for the next day).
  bool LaunchArmed() const { return launchArmed_; }

  int ActivateTimer();
  void StartEvent();
  // Once armed: what the call can have before its minute made ready, and
  // "Tolvarek Started, Next Event;" with the event armed now, an empty line when none is.
  void Started();
  // Calls the armed event; late: for a missed event within LateLimit;
  // queued: a later call of a late queue, without countdown or success advisory.
  void CallEvent(bool late = false, bool queued = false);
  // Refuses fields read for Start whose minute is already past; true when handled.
  // Every day past today, or a recurring date, moves entry's date to the day it comes.
  bool TimePassedAtStart(TypedFields& entry);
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
  // A list line the list cannot arm: its record and a notice saying why, no box.
  void SkipEntry(const std::string& line, const char* why);
  // Whether the armed event is due on the day just begun before the list entry's minute.
  bool ComesFirst(const std::string& entry) const;
  // Missed events and days that passed between two ticks, in their order.
  void CatchUp();
  // Whether a walk jumps over the days that repeat the one before; off, it
  // walks each day, to compare the two.
  void JumpRepeatedDays(bool jump) { jumpDays_ = jump; }
  // Keeps the armed event (or its absence) in the settings file.
  void SaveArmedEvent();
  // Puts the armed event in the tray's tooltip and an open Upcoming viewer,
  // and holds the wake alarm for it.
  void ShowArmed() const;
  // With WakeForEvent 1, a wake alarm a minute before the armed minute; none
  // when nothing is armed.
  void HoldWakeAlarm() const;
  // The machine is about to sleep: the armed event is written and its wake
  // alarm set. It woke: the time it slept through is walked at once, as the
  // first tick after a start walks it.
  void PrepareForSleep(bool sleeping);
  // Before the start-up notice: started to arm at once (--start), the timer
  // runs while the notice is up, and the first tick arms.
  void StartBeforeNotice();
  // Once the notice is closed: the tray, the arming --start still waits for, the timer.
  void StartAfterNotice();
  // "tolvarek --start": arms from the list or the saved event, or says why not.
  void ArmAtLaunch();
  // Why --start armed nothing, once the view is shown.
  void ShowNothingArmed();
  // A second "tolvarek --start" while this copy runs: arms at the next tick.
  void ArmOnRequest();
  int SelectNextEvent(SelectMode mode) const;
  int SelectNextEvent(SelectMode mode, const PassedOver& passed) const;
  // The next calls the options would make, the armed event first.
  std::vector<UpcomingCall> UpcomingCalls(size_t count) const;
  // F5 and the tray: the next 20 calls in the Upcoming viewer, opened or raised.
  void ShowUpcoming();
  // The open Upcoming viewer shows the calls as they are now (the armed
  // event, the list or the options changed).
  void RefreshUpcoming() const;
  // While an event is armed, or Recycle List waits for the day change: asks
  // whether to end all the same. True when nothing waits or the answer is Yes.
  bool MayEndArmed();
  // After the Options dialog: the timer at its new pace, and a warning when
  // Recycle List has nothing to recycle.
  void OptionsEdited(bool paceChanged);

 private:
  uint16_t TimerId = 0;
  // The latest minute called: a clock set back never calls it, or one before it, again.
  std::optional<EventMoment> LastCallMoment;
  // True while CallEvent runs; a change of day is held back meanwhile.
  bool InCall = false;
  // The moment the selection measures from while time that passed unseen is
  // walked through (or after a call); empty: the clock.
  char RefDate[9] = "";
  char RefTime[6] = "";
  // True while a tick walks through such time.
  bool CatchingUp = false;
  // False once the timer restarts after a stop: the days it was stopped are one change.
  bool StepDays = true;
  bool jumpDays_ = true;
  // Started with --start: to arm at the first tick (or when the notice closes);
  // armed then, so the view ends minimized.
  bool PendingLaunch = false;
  bool launchArmed_ = false;
  // --start armed a saved event already missed: logged once the walk has moved on from it.
  bool StartedAfterWalk = false;
  // Why --start armed nothing, until it is said over the view.
  std::string NothingArmed;

  // What a walk through missed time met: an event whose minute passed, or a
  // list line that could not be armed when its turn came.
  struct MissedEvent {
    std::string command, date, time;
    bool calledLate = false;
    bool skipped = false;
    // Why a skipped line cannot be armed, as the readers' warning says it.
    const char* refusal = "";
    // The list entry it is, -1 for an event armed by hand.
    int entry = -1;
  };
  // While a walk runs: the list read once, what it met, the entry armed.
  const ListIndex* WalkIndex = nullptr;
  std::vector<MissedEvent>* WalkRun = nullptr;
  int WalkArmed = -1;
  bool WalkLoaded = false;
  // The list came to wait for the next day: shown once the walk is over.
  bool WalkWaiting = false;
  // The list ran out in the walk: told after the events missed before that.
  enum Exhausted { NotExhausted, RunListExhausted, RecycleExhausted };
  Exhausted WalkExhausted = NotExhausted;
  // Logs and shows that the list ran out, or holds it while a walk runs.
  void TellExhausted(Exhausted which);
  // The year of the platform's clock: two-digit years are read around it.
  int CurrentYear() const;
  std::optional<EventMoment> MomentOf(std::string_view date, std::string_view time) const;
  std::optional<EventMoment> Now() const;
  // The moment Now() last made and its minute: a walk asks at every step.
  mutable std::optional<EventMoment> nowMoment_;
  mutable int64_t nowMinute_ = 0;
  mutable bool nowSeen_ = false;
  // Arms entry index as the walk's next event, from its text alone.
  int ArmInWalk(int index, const std::string& text);
  // Arms entry index, text as the readers take it: its command and time, its
  // date or, every day, the day the list is measured from.
  void ArmEntry(int index, const std::string& text);
  // The list entry the armed event came from, -1 when none.
  int ArmedEntry() const;
  void MissEvent();
  // The armed minute was called already, before the clock was set back.
  bool ArmedWasCalled() const;
  // Each entry once, at its latest time in the walk; calls those within LateLimit.
  void EndWalk(std::vector<MissedEvent>& run);
  // Sets the reference for its lifetime and restores the one before.
  class ReferenceScope {
   public:
    ReferenceScope(EventClock& c, const std::string& date, const std::string& time);
    ~ReferenceScope();
    ReferenceScope(const ReferenceScope&) = delete;
    ReferenceScope& operator=(const ReferenceScope&) = delete;

   private:
    EventClock& c_;
    std::string date_, time_;
  };
  void ChangeDay(const std::string& date, const char* refTime);
  struct DayStart;
  DayStart DayStartOf(long day, int step) const;
  void ShowMissed(const std::vector<MissedEvent>& run);
  // The late calls of a gap after the first: queued, then made one at a time
  // by kLateTimerId's ticks.
  LateQueue late_;
  void QueueLate(std::deque<LateCall> calls, size_t startsBefore);
  void RunLateQueue();
  // A late call's records, as each is made: "Event Missed;" and "Event Called Late;".
  void LogLate(const std::string& command);

  TApplication& app_;
  const Settings& settings_;
  ScheduleModel& model_;
  ClockView& view_;
  EventCall& call_;
  // Entries refused while the list chooses the next one.
  PassedOver RefusedNow;
};
