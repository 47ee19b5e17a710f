// The calls made lately, newest first, as the Recent viewer, "tolvarek
// --recent" and anything else that reports them read them: one line a call in
// output/recent.list in the settings folder, rewritten whole when a call
// starts and when it ends, at most kRecentKept of them.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

class FileSystem;

inline constexpr size_t kRecentKept = 100;
inline constexpr const char* kOutputFolder = "output";
inline constexpr const char* kRecentFile = "output/recent.list";

struct RecentCall {
  // The call's own name: its output file's without ".out", unique in the list.
  std::string id;
  // The clock when it was called: MM/DD/YY HH:MM.
  std::string when;
  // Its exit status ("4"), "signal 9", "running", or why it did not start.
  std::string result;
  // How long it ran; -1 while it runs or when it did not start.
  long seconds = -1;
  // Its output file relative to the settings folder; empty when output was not kept.
  std::string file;
  std::string command;
  bool operator==(const RecentCall&) const = default;
};

// The calls in the list, newest first; none when there is no list.
std::vector<RecentCall> ReadRecentCalls(FileSystem& files,
                                        const std::filesystem::path& settingsDir);
// The list's text for calls.
std::string RecentListText(const std::vector<RecentCall>& calls);
std::vector<RecentCall> ParseRecentList(const std::string& text);

// "2 s", "3 min 5 s", "2 h 10 min"; "-" for -1.
std::string DurationText(long seconds);
// A line a call, newest first (MM/DD/YY HH:MM  result  duration  COMMAND), or
// one line saying that nothing was called.
std::vector<std::string> RecentLines(const std::vector<RecentCall>& calls);
