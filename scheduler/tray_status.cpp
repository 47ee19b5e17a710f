#include "scheduler/tray_status.h"

#include "app/event_app.h"
#include "fields/field_readers.h"
#include "platform/window_system/services.h"

std::string TrayText(const std::string& command, const std::string& time, const std::string& date,
                     bool waiting) {
  if (!time.empty()) return "Next: " + command + " at " + time + " " + date;
  if (waiting) return kWaitingText;
  return "Nothing armed";
}

void ShowArmedInTray(const TEventApp& app) {
  app.SetTrayStatus(
      TrayText(app.EventCommand, app.EventTime, app.EventDate, app.Schedule().Waiting()));
}
