// What the tray's tooltip says about the armed event.
#pragma once

#include <string>

class TEventApp;

// "Next: COMMAND at HH:MM MM/DD/YY" while an event is armed, "WAITING FOR DAY
// CHANGE" while the list waits for tomorrow, else "Nothing armed".
std::string TrayText(const std::string& command, const std::string& time, const std::string& date,
                     bool waiting);

// Puts the armed event, or the wait for tomorrow, in the tray.
void ShowArmedInTray(const TEventApp& app);
