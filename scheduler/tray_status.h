// What the tray's tooltip says about the armed event.
#pragma once

#include <string>

class TEventDialog;

// "Next: COMMAND at HH:MM MM/DD/YY" while an event is armed, the command box's
// "WAITING FOR DAY CHANGE" while the list waits for tomorrow, else "Nothing armed".
std::string TrayText(const std::string& command, const std::string& time, const std::string& date,
                     const std::string& commandBox);

// Puts the main window's armed event in the tray.
void ShowArmedInTray(const TEventDialog& w);
