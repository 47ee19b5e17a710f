#include "scheduler/tray_status.h"

#include <optional>

#include "fields/field_readers.h"
#include "platform/window_system/services.h"
#include "scheduler/event_moment.h"
#include "scheduler/schedule_model.h"

std::string TrayText(const std::string& command, const std::string& time, const std::string& date,
                     bool waiting) {
  if (!time.empty()) return "Next: " + command + " at " + time + " " + date;
  if (waiting) return kWaitingText;
  return "Nothing armed";
}

void ShowArmedInTray(const Services& on, const ScheduleModel& model, int year) {
  const CurrentEvent& armed = model.Armed();
  // The minute it really runs, as Upcoming lists it.
  std::string time = armed.EventTime, date = armed.EventDate;
  if (std::optional<EventMoment> runs = RunMomentOf(date, time, year)) {
    time = runs->time;
    date = DateTextOf(runs->day);
  }
  on.SetTrayStatus(TrayText(armed.EventCommand, time, date, model.Waiting()));
}
