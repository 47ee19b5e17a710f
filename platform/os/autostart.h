// Start at Login: the XDG autostart entry that runs "tolvarek --start".
// The entry's state is the file itself, read each time, never cached.
#pragma once

#include <filesystem>
#include <string>

// $XDG_CONFIG_HOME/autostart/tolvarek.desktop, else ~/.config/autostart/tolvarek.desktop.
std::filesystem::path AutostartEntryPath();
// True while the entry exists and is not hidden.
bool AutostartEnabled();
// Writes (atomically) or removes the entry; false with the reason on failure.
bool SetAutostart(bool on, std::string* error);
// The entry's text: the program at programPath, started with --start.
std::string AutostartEntryText(const std::filesystem::path& programPath);
