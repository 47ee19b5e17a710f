// Where Tolvarek keeps its settings file, list and log.
#pragma once

#include <filesystem>

// $TOLVAREK_HOME, else ConfigHome()/tolvarek ($XDG_CONFIG_HOME when absolute,
// else ~/.config), else .tolvarek. Not created here.
std::filesystem::path SettingsFolder();
