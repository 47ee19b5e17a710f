// What the tray's tooltip says about the armed event.
#pragma once

#include <string>

class TEventApp;
class TComboBox;

// "Next: COMMAND at HH:MM MM/DD/YY" while an event is armed, the command box's
// "WAITING FOR DAY CHANGE" while the list waits for tomorrow, else "Nothing armed".
std::string TrayText(const std::string& command, const std::string& time, const std::string& date,
                     const std::string& commandBox);

// Puts the armed event in the tray; box is the command box, which says when the list waits.
void ShowArmedInTray(const TEventApp& app, const TComboBox& box);
