#include "scheduler/tray_status.h"

#include "app/event_app.h"
#include "platform/window_system/services.h"
#include "platform/window_system/window.h"

std::string TrayText(const std::string& command, const std::string& time, const std::string& date,
                     const std::string& commandBox) {
  if (!time.empty()) return "Next: " + command + " at " + time + " " + date;
  if (commandBox == kWaitingText) return kWaitingText;
  return "Nothing armed";
}

void ShowArmedInTray(const TEventApp& app, const TComboBox& box) {
  app.SetTrayStatus(TrayText(app.EventCommand, app.EventTime, app.EventDate, box.GetText()));
}
