// The armed event across a restart: kept in the settings file while armed,
// and armed again by "tolvarek --start" without waiting for the start-up notice.
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "call/event_call.h"
#include "fields/field_readers.h"
#include "platform/os/local_time.h"
#include "platform/text/utf8_text.h"
#include "platform/window_system/application.h"
#include "platform/window_system/platform.h"
#include "platform/window_system/services.h"
#include "scheduler/clock_view.h"
#include "scheduler/event_clock.h"
#include "scheduler/event_moment.h"
#include "scheduler/schedule_model.h"
#include "scheduler/tray_status.h"
#include "settings/settings.h"

namespace {

constexpr const char* kArmed = "armed";

struct SavedEvent {
  std::string command, time, date;
};

std::string ArmedValue(const Services& on, const char* key) {
  return ArmedValueText(on.GetPrivateProfileString(kArmed, key, "", kSettingsFile));
}

// The saved event when it is whole: a command that fits, a time and a date that come.
std::optional<SavedEvent> ReadSaved(const Services& on, int year) {
  SavedEvent e{ArmedValue(on, "EventCommand"), ArmedValue(on, "EventTime"),
               ArmedValue(on, "EventDate")};
  // A cut command would start another program than the one armed. The limit
  // is in characters, as typing counts it; the bytes must fit the buffer too.
  if (e.command.empty() || Utf8Length(e.command) > kEventCommandChars ||
      e.command.size() >= Utf8Size(kEventCommandChars) || !MomentOf(e.date, e.time, year))
    return std::nullopt;
  for (unsigned char c : e.command)
    if (c < 32 || c == 127) return std::nullopt;
  return e;
}

}  // namespace

void EventClock::SaveArmedEvent() {
  // A walk through a long gap may load many entries: it saves once, at its end.
  if (CatchingUp) return;
  ShowArmed();
  bool armed = model_.Armed().EventTime[0] != '\0';
  std::string command = armed ? model_.Armed().EventCommand : "";
  std::string time = armed ? model_.Armed().EventTime : "";
  std::string date = armed ? model_.Armed().EventDate : "";
  // Written only when it changed: the tick must not write the file.
  if (ArmedValue(app_, "EventCommand") == command && ArmedValue(app_, "EventTime") == time &&
      ArmedValue(app_, "EventDate") == date)
    return;
  ProfileBatch file(app_, kSettingsFile);
  file.Set(kArmed, "EventCommand", command);
  file.Set(kArmed, "EventTime", time);
  file.Set(kArmed, "EventDate", date);
}

void EventClock::ShowArmed() const {
  ShowArmedInTray(app_, model_, CurrentYear());
  RefreshUpcoming();
  HoldWakeAlarm();
}

void EventClock::HoldWakeAlarm() const {
  std::optional<LocalMillis> at;
  if (settings_.WakeForEvent == 1 && model_.Armed().EventTime[0] != '\0')
    if (std::optional<EventMoment> m =
            MomentOf(model_.Armed().EventDate, model_.Armed().EventTime)) {
      int hour = 0, minute = 0;
      std::sscanf(m->time.c_str(), "%d:%d", &hour, &minute);
      // A minute early: the machine is awake and the program running at the minute.
      at = FromCivil(static_cast<int>(m->day / 10000), static_cast<int>(m->day / 100 % 100),
                     static_cast<int>(m->day % 100), hour, minute) -
           60000;
    }
  app_.GetPlatform().wakeAlarm->Hold(at);
}

void EventClock::PrepareForSleep(bool sleeping) {
  if (sleeping) {
    SaveArmedEvent();
    HoldWakeAlarm();
    return;
  }
  // The tick the sleep held back, now; none while the event timer is not running.
  if (TimerId != 0 && !app_.Terminating()) TimerTick(kEventTimerId);
}

void EventClock::StartBeforeNotice() {
  if (!settings_.LaunchStart) return;
  PendingLaunch = true;
  ActivateTimer();
}

void EventClock::StartAfterNotice() {
  ShowArmed();
  if (PendingLaunch) ArmAtLaunch();
  if (!settings_.LaunchStart || TimerId == 0) ActivateTimer();
}

void EventClock::ArmAtLaunch() {
  PendingLaunch = false;
  launchArmed_ = false;
  // The minute last called stays, so that the list does not pick it again.
  std::optional<SavedEvent> saved = ReadSaved(app_, CurrentYear());
  std::optional<EventMoment> now = MomentOf(app_.DateText(), app_.ClockText().substr(0, 5));
  bool missed = saved && now && *RunMomentOf(saved->date, saved->time, CurrentYear()) < *now;
  bool runList = settings_.RunList == 1 && settings_.RecycleList == 0;
  bool recycle = settings_.RecycleList == 1;

  auto restore = [&] {
    // Whole, as read above; were a text ever cut, it would end on a character.
    model_.Armed().Arm(saved->command, saved->time, saved->date);
    view_.ShowEvent(saved->command, saved->time, saved->date);
    model_.SetWaiting(false);
    if (settings_.ActLog == 1) call_.WriteLog("Next Event Loaded;", model_.Armed().EventCommand);
    launchArmed_ = true;
  };
  // A saved event missed while Tolvarek was not running is taken by the first
  // tick as any missed event; the list then moves on from it.
  if (saved && (missed || (!runList && !recycle))) {
    restore();
  } else if (runList) {
    launchArmed_ = LoadFromList([this] {
                     int i = SelectNextEvent(NextToday);
                     return i != -1 ? i : SelectNextEvent(NextLaterDate);
                   }) != -1;
  } else if (recycle) {
    if (LoadFromList([this] { return SelectNextEvent(NextTodayOrEveryDay); }) != -1) {
      launchArmed_ = true;
    } else if (SelectNextEvent(LaterDayOrEveryDay) != -1) {
      model_.SetWaiting(true);
      view_.ShowWaiting();
      launchArmed_ = true;
    }
  }
  // The list has nothing, but the event armed by hand in the last run is still to come.
  if (!launchArmed_ && saved) restore();
  // As Start does, naming what is armed; a missed event is not what comes
  // next, so then the walk that the next tick makes from it names it.
  if (missed)
    StartedAfterWalk = true;
  else
    Started();
  ShowArmed();
  if (launchArmed_) {
    view_.Minimize();
    return;
  }
  const char* why = runList || recycle
                        ? "The list has no entry left to call, and no event to come was armed "
                          "when Tolvarek last ran."
                        : "No event was armed when Tolvarek last ran, and neither Call From List "
                          "nor Recycle List is on.";
  NothingArmed =
      std::string("Tolvarek was started to arm the next event, but nothing could be armed.\n") +
      why;
  // Over the main window: before it is shown the box would stand alone in a corner.
  if (view_.Shown()) ShowNothingArmed();
}

void EventClock::ShowNothingArmed() {
  if (NothingArmed.empty()) return;
  std::string text;
  text.swap(NothingArmed);
  if (view_.Minimized()) view_.Restore();
  view_.OpenBox(text, "Nothing Armed", MB_OK | MB_ICONINFORMATION);
}

void EventClock::ArmOnRequest() {
  // At the next tick, not here: the asking start waits for no box of ours,
  // and a call under way keeps its event until it has returned.
  PendingLaunch = true;
  if (TimerId == 0) ActivateTimer();
}

bool EventClock::MayEndArmed() {
  // Nothing is called once Tolvarek has ended: one stray key must not cost the event.
  std::string text;
  if (model_.Armed().EventTime[0] != '\0') {
    // The minute and its day on a line of their own: the wrap never parts them.
    text = std::string("End Tolvarek although ") + model_.Armed().EventCommand + "\nis armed for " +
           model_.Armed().EventTime + " " + model_.Armed().EventDate + "?";
  } else if (settings_.RecycleList == 1 && TimerId != 0 && model_.Waiting()) {
    // What the change of day arms, on its day: the first call the schedule makes.
    std::vector<UpcomingCall> next = UpcomingCalls(1);
    if (next.empty()) return true;
    text = "End Tolvarek although Recycle List waits for the day change to arm " + next[0].command +
           "\nfor " + next[0].time + " " + next[0].date + "?";
  } else {
    return true;
  }
  text += "\nNothing is called while Tolvarek is not running.";
  // No is the default: Enter, like Escape, keeps the event.
  return view_.OpenBox(text, "Event Armed", MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
}
