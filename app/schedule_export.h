// "tolvarek --export": the saved list handed to the system's own engines, a
// timer and a service per entry for the systemd user manager, or a crontab.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/schedule_request.h"

// The OnCalendar= moment of a list entry ("Mon..Fri *-*-* 07:30:00"), nothing
// for a line that cannot be armed.
std::optional<std::string> CalendarOf(const std::string& entry, int currentYear);
// The crontab line of a list entry; a dated entry, which cron cannot
// express, is a comment that says so.
std::string CrontabLine(const std::string& entry, const std::vector<std::string>& argv);
// The command as a unit file's ExecStart= quotes it: each word in double
// quotes with C escapes, % and $ doubled.
std::string UnitFileCommand(const std::vector<std::string>& argv);
// The command split as a start splits it, its program made an absolute path
// (searched on path when it names no folder); false with the reason when not.
bool ExportedCommand(const std::string& command, const std::string& path,
                     std::vector<std::string>* argv, std::string* why);

// Writes tolvarek-N.timer and tolvarek-N.service in dir for entry N (from 1).
RequestAnswer ExportSystemd(const std::vector<std::string>& entries, int currentYear,
                            const std::filesystem::path& dir);
// The crontab on the answer's out.
RequestAnswer ExportCrontab(const std::vector<std::string>& entries, int currentYear);
