// The main window's side of the choice: the list it shows, the moment the
// schedule stands at, and the entries refused while this choice is made.
#include <string>

#include "fields/calendar_date.h"
#include "platform/window_system/application.h"
#include "platform/window_system/services.h"
#include "platform/window_system/viewer_window.h"
#include "scheduler/clock_view.h"
#include "scheduler/event_clock.h"
#include "scheduler/schedule_model.h"
#include "settings/settings.h"

namespace {

constexpr const char* kUpcomingCaption = "Upcoming";

}  // namespace

int EventClock::SelectNextEvent(SelectMode mode) const {
  return SelectNextEvent(mode, RefusedNow);
}

int EventClock::SelectNextEvent(SelectMode mode, const PassedOver& passed) const {
  // The clock, or the moment a walk through missed time has reached.
  const std::string today = RefDate[0] ? std::string(RefDate) : app_.DateText();
  const std::string now = RefTime[0] ? std::string(RefTime) : app_.ClockText().substr(0, 5);
  const SelectPoint at{today, now, model_.LastCalled(), CurrentYear()};
  if (WalkIndex) return WalkIndex->Select(mode, at, passed);
  return SelectEntry(model_.Entries(), mode, at, passed);
}

std::vector<UpcomingCall> EventClock::UpcomingCalls(size_t count) const {
  UpcomingFrom from;
  from.command = model_.Armed().EventCommand;
  from.date = model_.Armed().EventDate;
  from.time = model_.Armed().EventTime;
  from.today = app_.DateText();
  from.now = app_.ClockText().substr(0, 5);
  from.lastCalled = model_.LastCalled();
  from.runList = settings_.RunList == 1 && settings_.RecycleList == 0;
  from.recycle = settings_.RecycleList == 1;
  from.year = CurrentYear();
  return Upcoming(model_.Entries(), from, count);
}

void EventClock::ShowUpcoming() {
  TViewerWindow::OpenLines(app_, kUpcomingCaption, UpcomingLines(UpcomingCalls(20)));
}

void EventClock::RefreshUpcoming() const {
  // Computed only while the viewer is open: the list is walked anew each time.
  if (TViewerWindow* v = TViewerWindow::FindLines(app_, kUpcomingCaption))
    v->SetLines(UpcomingLines(UpcomingCalls(20)));
}
