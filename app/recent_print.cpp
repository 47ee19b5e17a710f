/*
 * Reads the calls recorded for the settings folder and prints their text, one call line per row.
 */
#include "app/recent_print.h"

#include <string>

#include "app/settings_folder.h"
#include "call/recent_calls.h"
#include "platform/os/file_system.h"

int PrintRecent(std::FILE* out) {
  for (const std::string& line : RecentLines(ReadRecentCalls(RealFileSystem(), SettingsFolder())))
    std::fprintf(out, "%s\n", line.c_str());
  return 0;
}
