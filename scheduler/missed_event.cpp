// Time that passed between two ticks (a suspend, a stopped program, a clock
// step, a skipped daylight-saving hour): the armed events whose minutes went
// by unseen and the days that changed meanwhile are taken in their order.
#include <algorithm>
#include <cstdio>
#include <optional>

#include "app/event_app.h"
#include "fields/calendar_date.h"
#include "platform/window_system/services.h"
#include "scheduler/event_moment.h"
#include "ui/event_dialog.h"

namespace {

// A year of days is walked one by one; a longer gap is one change of day.
constexpr long kMostDaysWalked = 366;
// Enough for a year of a long list, and an end whatever the list does.
constexpr int kMostSteps = 200000;
// Missed events named in the box; the log has them all.
constexpr size_t kMostNamed = 6;

std::optional<EventMoment> Now() {
  return MomentOf(DateText(), ClockText().substr(0, 5));
}

}  // namespace

TEventDialog::ReferenceScope::ReferenceScope(TEventDialog& w, const std::string& date,
                                             const std::string& time)
    : w_(w), date_(w.RefDate), time_(w.RefTime) {
  std::snprintf(w_.RefDate, sizeof w_.RefDate, "%s", date.c_str());
  std::snprintf(w_.RefTime, sizeof w_.RefTime, "%s", time.c_str());
}

TEventDialog::ReferenceScope::~ReferenceScope() {
  std::snprintf(w_.RefDate, sizeof w_.RefDate, "%s", date_.c_str());
  std::snprintf(w_.RefTime, sizeof w_.RefTime, "%s", time_.c_str());
}

void TEventDialog::CatchUp() {
  std::vector<MissedEvent> run;
  {
    struct Walking {
      bool& flag;
      explicit Walking(bool& f) : flag(f) { flag = true; }
      ~Walking() { flag = false; }
    } walking(CatchingUp);
    for (int step = 0; step < kMostSteps; ++step) {
      std::optional<EventMoment> now = Now();
      std::optional<long> walkDay = CalendarDay(LastDate, CurrentYear());
      if (!now || !walkDay) break;
      std::optional<EventMoment> armed = MomentOf(App()->EventDate, App()->EventTime);
      if (armed && *armed < *now && armed->day <= *walkDay) {
        MissEvent(run);
      } else if (*walkDay == now->day) {
        StepDays = true;
        break;
      } else if (*walkDay < now->day && StepDays &&
                 MinutesBetween({*walkDay, "00:00"}, {now->day, "00:00"}) <=
                     kMostDaysWalked * 1440) {
        // Each day from its first minute: what fell in the gap comes up as missed.
        ChangeDay(DateTextOf(DayAfter(*walkDay)), "00:00");
      } else {
        // A date set back, or the days a stopped timer did not see: one change, from now.
        ChangeDay(DateText(), "");
        StepDays = true;
      }
      if (TimerId == 0) break;
    }
  }
  SaveArmedEvent();
  ShowMissed(run);
}

void TEventDialog::ChangeDay(const std::string& date, const char* refTime) {
  std::snprintf(LastDate, sizeof LastDate, "%s", date.c_str());
  ClockDate->SetText(DateText());
  ReferenceScope ref(*this, *refTime ? date : std::string(), refTime);
  AdvanceEvent(DayChange);
}

void TEventDialog::MissEvent(std::vector<MissedEvent>& run) {
  TEventApp* app = App();
  MissedEvent missed{app->EventCommand, app->EventDate, app->EventTime, false};
  std::optional<EventMoment> armed = MomentOf(missed.date, missed.time);
  std::optional<EventMoment> now = Now();
  missed.calledLate = app->LateLimit > 0 && armed && now &&
                      MinutesBetween(*armed, *now) <= static_cast<long>(app->LateLimit);
  if (app->ActLog == 1) WriteLog("Event Missed;", app->EventCommand);
  run.push_back(missed);
  // The list moves on from the missed minute, so the entries after it come in their order.
  ReferenceScope ref(*this, missed.date, missed.time);
  if (!missed.calledLate) {
    AdvanceEvent(EventMissed);
    return;
  }
  if (app->ActLog == 1) WriteLog("Event Called Late;", app->EventCommand);
  CallingLate = true;
  AdvanceEvent(EventDue);
  CallingLate = false;
}

void TEventDialog::ShowMissed(const std::vector<MissedEvent>& run) {
  if (run.empty()) return;
  std::string text = run.size() == 1
                         ? "The minute of this event passed while Tolvarek could not call it:"
                         : "The minutes of these events passed while Tolvarek could not call them:";
  for (size_t i = 0; i < std::min(run.size(), kMostNamed); ++i) {
    const MissedEvent& m = run[i];
    text += "\n\n" + m.command + "\nDue at " + m.time + " on " + m.date +
            (m.calledLate ? ", called late." : ", not called.");
  }
  if (run.size() > kMostNamed)
    text += "\n\n... and " + std::to_string(run.size() - kMostNamed) + " more.";
  // The notice stays for a user who was away; the box only when advisories are wanted.
  Notify("Event Missed", text);
  if (App()->WarnPostEvent == 1) MessageBox(this, text, "Event Missed", MB_OK | MB_ICONEXCLAMATION);
}
