#include "scheduler/tray_status.h"

#include <optional>

#include "app/event_app.h"
#include "fields/field_readers.h"
#include "platform/window_system/services.h"
#include "scheduler/event_moment.h"

std::string TrayText(const std::string& command, const std::string& time, const std::string& date,
                     bool waiting) {
  if (!time.empty()) return "Next: " + command + " at " + time + " " + date;
  if (waiting) return kWaitingText;
  return "Nothing armed";
}

void ShowArmedInTray(const TEventApp& app) {
  // The minute it really runs, as Upcoming lists it.
  std::string time = app.EventTime, date = app.EventDate;
  if (std::optional<EventMoment> runs = RunMomentOf(date, time, app.CurrentYear())) {
    time = runs->time;
    date = DateTextOf(runs->day);
  }
  app.SetTrayStatus(TrayText(app.EventCommand, time, date, app.Schedule().Waiting()));
}
