// The event timer, Start, the tick with its due test, and the advance step
// that calls the due event and arms the next one.
#include "scheduler/event_clock.h"

#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>
#include <utility>

#include "call/event_call.h"
#include "fields/calendar_date.h"
#include "fields/entry_refusal.h"
#include "fields/recurrence.h"
#include "fields/typed_entry.h"
#include "platform/os/local_time.h"
#include "platform/window_system/application.h"
#include "platform/window_system/services.h"
#include "scheduler/clock_view.h"
#include "scheduler/event_moment.h"
#include "scheduler/list_step.h"
#include "scheduler/schedule_model.h"
#include "settings/settings.h"

int EventClock::CurrentYear() const {
  return ToCivil(app_.LocalNow()).year;
}

std::optional<EventMoment> EventClock::MomentOf(std::string_view date,
                                                std::string_view time) const {
  return ::MomentOf(date, time, CurrentYear());
}

std::optional<EventMoment> EventClock::Now() const {
  // One reading for the date, the minute and the year; within a minute
  // already seen nothing is formatted again.
  LocalMillis t = app_.LocalNow();
  int64_t minute = t / 60000 - (t % 60000 < 0 ? 1 : 0);
  if (!nowSeen_ || minute != nowMinute_) {
    nowMoment_ = ::MomentOf(DateTextAt(t), ClockTextAt(t).substr(0, 5), ToCivil(t).year);
    nowMinute_ = minute;
    nowSeen_ = true;
  }
  return nowMoment_;
}

EventClock::EventClock(TApplication& app, const Settings& settings, ScheduleModel& model,
                       ClockView& view, EventCall& call)
    : app_(app), settings_(settings), model_(model), view_(view), call_(call) {
  // Whatever changes the armed event, the tray and the [armed] section hear of it.
  model_.Armed().Changed = [this] { SaveArmedEvent(); };
}

EventClock::~EventClock() {
  model_.Armed().Changed = nullptr;
}

int EventClock::ActivateTimer() {
  // The days a stopped timer did not see are one change of day, as always.
  if (TimerId == 0 && !model_.FirstTick()) StepDays = false;
  view_.StopTimer(TimerId);
  TimerId = 0;
  TimerId = static_cast<uint16_t>(
      view_.StartTimer(kEventTimerId, settings_.ClockFast == 1 ? 1000 : 10000));
  if (TimerId != 0) {
    if (settings_.ActLog == 1) call_.WriteLog("Event Timer Activated", nullptr);
    return 1;
  }
  view_.OpenBox(
      "All Windows Timers are in use.\n    Close an application that uses a timer then press "
      "Start",
      "System Timer Unavailable", MB_OK | MB_ICONSTOP);
  if (settings_.ActLog == 1) call_.WriteLog("Event Timer Failed", nullptr);
  return -1;
}

void EventClock::StartEvent() {
  // A failed timer does not stop the arming: a later Start tries again.
  if (TimerId == 0) ActivateTimer();
  // All three fields are judged before any is loaded, so a refused Start leaves
  // the armed event as it was; the warnings come in the same order as before.
  [this] {
    const TypedTexts typed = view_.Typed();
    StartRead read = ReadStartFields(typed, app_.DateText(), CurrentYear());
    view_.ShowTyped(read.command, read.time, read.date);
    if (!read.entry) {
      view_.OpenBox(read.refused.text, read.refused.caption, MB_OK | MB_ICONEXCLAMATION);
      // A list line that cannot be armed is said in the log as the list says it.
      const std::string& line = typed.command;
      if (!line.empty() && (line[0] == '+' || line[0] == '=')) LogSkipped(line);
      return;
    }
    TypedFields& entry = *read.entry;
    if (TimePassedAtStart(entry)) return;
    // Every day, or a day a recurring date names, that is still to come today.
    std::string date = entry.date;
    if (date == "00/00/00" || RecurrenceOf(date)) date = app_.DateText();
    model_.SetWaiting(false);
    CurrentEvent::Fields before = model_.Armed().Saved();
    model_.Armed().Arm(entry.command, entry.time, date);
    view_.ShowEvent(model_.Armed().EventCommand, model_.Armed().EventTime,
                    model_.Armed().EventDate);
    // A change is saved and shown as it is told; the same event again is only shown.
    CurrentEvent::Fields after = model_.Armed().Saved();
    if (before.command == after.command && before.time == after.time && before.date == after.date)
      ShowArmed();
    model_.SetLastCalled("");
    // Armed by hand: the user asks for this minute, called before or not.
    LastCallMoment.reset();
    view_.Minimize();
  }();
  Started();
}

void EventClock::Started() {
  // What the call can have before its minute is had now, on every way to arm.
  call_.PrepareAhead();
  // Once armed, so that it names what this Start armed (or left armed), not the event before.
  if (settings_.ActLog == 1)
    call_.WriteLog("Tolvarek Started, Next Event;",
                   model_.Armed().EventTime[0] ? model_.Armed().EventCommand : "");
}

void EventClock::CallEvent(bool late, bool queued) {
  struct CallScope {
    bool& flag;
    bool was;
    explicit CallScope(bool& f) : flag(f), was(f) { flag = true; }
    ~CallScope() { flag = was; }
  } scope(InCall);
  // First of all, so that ticks inside the dialogs of the call do not call this minute again.
  model_.SetLastCalled(model_.Armed().EventTime);
  if (auto at = MomentOf(model_.Armed().EventDate, model_.Armed().EventTime);
      at && (!LastCallMoment || *LastCallMoment < *at))
    LastCallMoment = at;
  call_.CallEvent(late, queued);
  model_.Armed().Disarm();
}

bool EventClock::ArmedWasCalled() const {
  if (!LastCallMoment) return false;
  std::optional<EventMoment> armed = MomentOf(model_.Armed().EventDate, model_.Armed().EventTime);
  return armed && !(*LastCallMoment < *armed);
}

bool EventClock::TimePassedAtStart(TypedFields& entry) {
  // A recurring date arms its next day: today while its time is ahead, else
  // the next day it names.
  if (RecurrenceOf(entry.date)) {
    std::optional<EventMoment> now = MomentOf(app_.DateText(), app_.ClockText().substr(0, 5));
    if (!now) return false;
    long from = std::string_view(entry.time) >= FirstTimeRunningAt(now->day, now->time)
                    ? now->day
                    : DayAfter(now->day);
    std::optional<long> day = NextRecurrence(entry.date, from);
    if (!day) return false;
    entry.date = DateTextOf(*day);
    return false;
  }
  bool everyDay = entry.date == "00/00/00";
  std::string date = everyDay ? app_.DateText() : entry.date;
  std::optional<EventMoment> event = RunMomentOf(date, entry.time, CurrentYear());
  std::optional<EventMoment> now = MomentOf(app_.DateText(), app_.ClockText().substr(0, 5));
  if (!event || !now || !(*event < *now)) return false;
  if (everyDay) {
    // Every day means tomorrow too: the time that passed today comes next then.
    entry.date = DateTextOf(DayAfter(now->day));
    return false;
  }
  // Armed, it would only be missed.
  std::string text = "The event time " + entry.time + " on " + date +
                     " has already passed.\nThe event will not be called: enter a later time or "
                     "date.";
  view_.OpenBox(text, "Event Time Passed", MB_OK | MB_ICONEXCLAMATION);
  return true;
}

void EventClock::TimerTick(unsigned timerId) {
  std::string clock = app_.ClockText();
  std::string today = app_.DateText();
  view_.ShowClock(settings_.ClockFast == 1 ? clock : clock.substr(0, 5));
  std::string now = clock.substr(0, 5);
  if (timerId == kLateTimerId) return RunLateQueue();
  if (timerId != kEventTimerId) return;
  // An outer tick is walking through time that passed unseen: it alone moves the schedule.
  if (CatchingUp) return;
  if (PendingLaunch && !InCall) ArmAtLaunch();

  if (model_.FirstTick()) {
    model_.SetFirstTick(false);
    model_.SetLastDate(today);
    view_.ShowDate(today);
    // An event kept from an earlier run for an earlier day: the days since are walked from it.
    std::optional<EventMoment> armed = MomentOf(model_.Armed().EventDate, model_.Armed().EventTime);
    std::optional<long> day = CalendarDay(today, CurrentYear());
    if (armed && day && armed->day < *day) model_.SetLastDate(DateTextOf(armed->day));
  }

  // A change of day seen inside a call waits until the call has returned, so
  // that no call starts inside another; the next tick handles it.
  // The walk only when the day changed or the armed event is not plainly later today.
  std::optional<EventMoment> due =
      RunMomentOf(model_.Armed().EventDate, model_.Armed().EventTime, CurrentYear());
  bool maybePast = model_.Armed().EventTime[0] != '\0' &&
                   (today != model_.Armed().EventDate || !due || due->time < now);
  if (!InCall && (today != model_.LastDate() || maybePast)) {
    CatchUp();
    // Its box may have been open for a while.
    clock = app_.ClockText();
    today = app_.DateText();
    now = clock.substr(0, 5);
  }
  // Due at the minute it really runs: one the clock skipped today runs at the
  // first minute after the gap. The minute last called is the entry's own.
  due = RunMomentOf(model_.Armed().EventDate, model_.Armed().EventTime, CurrentYear());
  if (!due || due != MomentOf(today, now)) return;
  if (model_.Armed().EventTime == model_.LastCalled()) return;
  // The clock was set back over a minute already called: the list moves on
  // from it as after the call, and nothing is started again.
  if (ArmedWasCalled()) return AdvanceEvent(EventMissed);
  if (settings_.ActLog == 1)
    call_.WriteLog("Time Elapsed, Event Called;", model_.Armed().EventCommand);
  AdvanceEvent(EventDue);
}

void EventClock::AdvanceEvent(AdvanceReason reason) {
  // After a call or a miss the list moves on from that event's minute, however
  // long the call took: entries whose minutes passed meanwhile come next, as
  // missed events, instead of being passed over unseen.
  std::string refDate = RefDate, refTime = RefTime;
  if (reason != DayChange && refDate.empty()) {
    refDate = model_.Armed().EventDate;
    refTime = model_.Armed().EventTime;
  }
  ReferenceScope ref(*this, refDate, refTime);
  if (reason == DayChange) {
    model_.SetLastCalled("");
  } else if (reason == EventDue) {
    CallEvent();
  } else {
    // Not called, but its minute counts as done, as a call's would.
    model_.SetLastCalled(model_.Armed().EventTime);
    model_.Armed().Disarm();
  }

  ListHooks hooks;
  hooks.select = [this](SelectMode mode, const PassedOver& passed) {
    return SelectNextEvent(mode, passed);
  };
  hooks.entry = [this](int i) -> std::optional<std::string> {
    const std::string* e = model_.Entry(i);
    return e ? std::optional<std::string>(*e) : std::nullopt;
  };
  hooks.arm = [this](int i) { return LoadNextEvent(i) == 1; };
  // Armed by hand for the new day (an every-day time typed after it had
  // passed) and due before the list's choice: it is called first, and the
  // list goes on after it.
  hooks.armedFirst = [this](int i) { return ComesFirst(*model_.Entry(i)); };
  // Whatever the step finds, the wait it ends or begins is its own.
  model_.SetWaiting(false);
  ListStep step =
      AdvanceList(reason == DayChange, settings_.RunList == 1 && settings_.RecycleList == 0,
                  settings_.RecycleList == 1, hooks);
  if (step.outcome == ListOutcome::KeptArmed) {
    ShowArmed();
  } else if (step.outcome == ListOutcome::Waiting) {
    model_.SetWaiting(true);
    // A walk through missed time shows it once, at its end.
    if (WalkIndex)
      WalkWaiting = true;
    else
      view_.ShowWaiting();
  } else if (step.outcome == ListOutcome::Exhausted) {
    view_.StopTimer(TimerId);
    TimerId = 0;
    SaveArmedEvent();
    TellExhausted(settings_.RecycleList == 1 ? RecycleExhausted : RunListExhausted);
  }
  // Called and nothing follows: the saved event goes too.
  SaveArmedEvent();
}

void EventClock::TellExhausted(Exhausted which) {
  if (WalkIndex) {
    WalkExhausted = which;
    return;
  }
  bool log = settings_.ActLog == 1;
  if (which == RunListExhausted) {
    if (log) call_.WriteLog("Event List Exausted, Tolvarek is idle.", nullptr);
    view_.OpenBox("All events in the list have been called.  Tolvarek is idle.",
                  "Event List Exhausted", MB_OK | MB_ICONINFORMATION);
  } else if (which == RecycleExhausted) {
    if (log) call_.WriteLog("No Recylable items in list,              Tolvarek is idle.", nullptr);
    view_.OpenBox("No Recylable items in list Tolvarek is idle.", "Event List Exhausted",
                  MB_OK | MB_ICONINFORMATION);
  }
}

bool EventClock::ComesFirst(const std::string& entry) const {
  return ArmedFirstOnDay(model_.Armed().EventDate, model_.Armed().EventTime, model_.LastDate(),
                         entry);
}

int EventClock::LoadFromList(const std::function<int()>& choose,
                             const std::function<bool(int)>& keepArmed) {
  // Its own list of refusals: a tick inside a warning box may choose meanwhile.
  PassedOver outer = std::exchange(RefusedNow, {});
  int loaded = -1;
  for (;;) {
    int i = choose();
    if (i == -1 || (keepArmed && keepArmed(i))) break;
    const std::string* entry = model_.Entry(i);
    if (!entry) break;
    std::string text = *entry;
    if (LoadNextEvent(i) == 1) {
      loaded = i;
      break;
    }
    // Refused, and never chosen again in this choice: the list goes on.
    RefusedNow.push_back(std::move(text));
  }
  RefusedNow = std::move(outer);
  return loaded;
}

void EventClock::LogSkipped(const std::string& line) {
  if (settings_.ActLog == 1) call_.WriteLog("Event Skipped;", line.c_str());
}

void EventClock::SkipEntry(const std::string& line, const char* why) {
  LogSkipped(line);
  // A notice, not a box: nobody may be there, and the next entry must not wait on an answer.
  app_.Notify("Event Skipped",
              line + "\n" + why + ": not armed; the list goes on with the next entry.");
}

void EventClock::ArmEntry(int index, const std::string& text) {
  std::string date = model_.Kind(index) != EntryKind::Dated
                         ? (RefDate[0] ? std::string(RefDate) : app_.DateText())
                         : text.substr(1, 8);
  model_.SetWaiting(false);
  model_.Armed().Arm(text.substr(18), text.substr(11, 5), date);
}

int EventClock::LoadNextEvent(int index) {
  const std::string* entry = model_.Entry(index);
  if (!entry) return -1;
  const std::string text = *entry;
  if (WalkIndex) return ArmInWalk(index, text);
  // Judged before a reader can open its warning: the list arms with nobody there.
  if (const char* why = EntryRefusal(text, CurrentYear())) {
    SkipEntry(text, why);
    return -1;
  }
  // Taken whole by all three readers: armed from its text, every day for the
  // day the list is measured from, and shown as Start would leave it.
  ArmEntry(index, text);
  view_.ShowEvent(model_.Armed().EventCommand, model_.Armed().EventTime, model_.Armed().EventDate);
  SaveArmedEvent();
  if (settings_.ActLog == 1) call_.WriteLog("Next Event Loaded;", model_.Armed().EventCommand);
  return 1;
}

void EventClock::OptionsEdited(bool paceChanged) {
  if (paceChanged) {
    ActivateTimer();
    // Redraws the clock in its new form at once; id 0 is not the event timer's.
    TimerTick(0);
  }
  RefreshUpcoming();
  if (settings_.RecycleList == 1 && SelectNextEvent(FirstEveryDay) == -1)
    view_.OpenBox("You have selected Recycle List with no recyclable items in list.", "WARNING",
                  MB_OK | MB_ICONEXCLAMATION);
}
