// What the tray's tooltip says about the armed event.
#pragma once

#include <string>

class ScheduleModel;
class Services;

// "Next: COMMAND at HH:MM MM/DD/YY" while an event is armed, "WAITING FOR DAY
// CHANGE" while the list waits for tomorrow, else "Nothing armed".
std::string TrayText(const std::string& command, const std::string& time, const std::string& date,
                     bool waiting);

// Puts the armed event, or the wait for tomorrow, in the tray; two-digit
// years are read around year.
void ShowArmedInTray(const Services& on, const ScheduleModel& model, int year);
