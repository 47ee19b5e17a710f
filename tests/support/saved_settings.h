// The settings file as the program writes it: the option keys of the defaults
// in the order they are saved, and a list section with the entries first and
// empty keys up to the tenth. Tests that compare a saved file build it here.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

// The eight option keys at their defaults, one a line.
inline constexpr const char* kDefaultOptionKeys =
    "ClockFast=1\n"
    "Iconize=0\n"
    "RunList=0\n"
    "RecycleList=0\n"
    "WarnPreEvent=1\n"
    "WarnPostEvent=1\n"
    "UseSound=0\n"
    "ActLog=0\n";

// The options section of the defaults.
inline std::string DefaultOptions() {
  return std::string("[options]\n") + kDefaultOptionKeys;
}

// "[cmdlist]", the entries as CmdList1, CmdList2, ..., then "CmdListN=" up to
// the last key the list holds (ten unless MaxList says otherwise).
inline std::string SavedList(const std::vector<std::string>& entries, size_t keys = 10) {
  std::string s = "[cmdlist]\n";
  for (size_t i = 0; i < std::max(keys, entries.size()); ++i)
    s += "CmdList" + std::to_string(i + 1) + "=" + (i < entries.size() ? entries[i] : "") + "\n";
  return s;
}
