// The settings: the options of the settings file, as a value the features
// are handed, and the two facts of the run they depend on. settings_file.cpp
// reads and writes them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class Services;

inline constexpr const char* kSettingsFile = "Tolvarek.INI";
inline constexpr const char* kLogFile = "TOLVAREK.LOG";
// LateLimit reaches a week at most.
inline constexpr unsigned kMostLateLimit = 10080;

struct Settings {
  // Only reading the settings (tolvarek --upcoming): nothing is written at the end.
  bool ReadOnly = false;
  // Started as "tolvarek --start": arm at once, without waiting for the start-up notice.
  bool LaunchStart = false;

  // The options, named like their keys.
  int16_t WarnPreEvent = 1;
  int16_t WarnPostEvent = 1;
  int16_t UseSound = 0;
  int16_t RunList = 0;
  int16_t RecycleList = 0;
  int16_t ClockFast = 1;
  int16_t Iconize = 0;
  int16_t ActLog = 0;
  uint16_t MaxLog = 20000;
  uint16_t MaxList = 10;
  // Minutes a missed event may be late and still be called, 0 to kMostLateLimit;
  // 0: never. Set by hand.
  uint16_t LateLimit = 0;
  // 1: each call's standard output and error are kept under output/; 0: not. Set by hand.
  int16_t KeepOutput = 1;
  // 1: the armed event holds a wake alarm a minute before its minute, where
  // the process may set one.
  int16_t WakeForEvent = 0;
};

// The [options] of the settings file into s; a key missing or out of range
// takes its default.
void ReadOptions(const Services& on, Settings& s);
// Writes the options back; a key whose value did not change is left as written.
void WriteOptions(const Services& on, const Settings& s);

// The saved entries in the order of their keys, up to MaxList.
std::vector<std::string> ReadList(const Services& on, const Settings& s);
// Writes list as the saved entries, the keys up to MaxList; false with the
// reason when it could not be written (the file then keeps the old list).
bool SaveList(const Services& on, const Settings& s, const std::vector<std::string>& list,
              std::string* error);
