/*
 * Works out the folder afresh on each call; an empty TOLVAREK_HOME counts as unset.
 */
#include "app/settings_folder.h"

#include <cstdlib>

#include "platform/os/file_system.h"

std::filesystem::path SettingsFolder() {
  if (const char* home = std::getenv("TOLVAREK_HOME"); home && *home) return home;
  if (std::filesystem::path config = ConfigHome(); !config.empty()) return config / "tolvarek";
  return std::filesystem::path(".tolvarek");
}
