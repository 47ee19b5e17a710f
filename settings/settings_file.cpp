// The settings file: the options and the list.
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/os/name_index.h"
#include "platform/window_system/services.h"
#include "settings/settings.h"

namespace {

constexpr const char* kOptions = "options";
constexpr const char* kList = "cmdlist";

int16_t Signed16(int v) {
  return static_cast<int16_t>(std::clamp(v, -32768, 32767));
}
// A 16-bit number taken as unsigned: -1 is 65535; beyond 16 bits, the nearest end.
uint16_t Unsigned16(int v) {
  return static_cast<uint16_t>(std::clamp(v, -32768, 65535));
}

// "CmdList" and the number, as "CmdList%i" gives it.
std::string ListKey(unsigned i) {
  char key[24] = "CmdList";
  char* end = std::to_chars(key + 7, key + sizeof key, i).ptr;
  return std::string(key, end);
}

// Minutes, at most a week: anything else (negative, larger, not a plain
// number) counts as 0, so a typo never calls month-old events.
uint16_t LateLimitOf(std::string_view text) {
  size_t first = text.find_first_not_of(" \t"), last = text.find_last_not_of(" \t");
  if (first == std::string_view::npos) return 0;
  text = text.substr(first, last - first + 1);
  unsigned value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value > kMostLateLimit) return 0;
  return static_cast<uint16_t>(value);
}

}  // namespace

void ReadOptions(const Services& on, Settings& s) {
  ProfileBatch file(on, kSettingsFile);
  auto get = [&on](const char* key, int def) {
    return on.GetPrivateProfileInt(kOptions, key, def, kSettingsFile);
  };
  s.ClockFast = Signed16(get("ClockFast", 1));
  s.Iconize = Signed16(get("Iconize", 0));
  s.RunList = Signed16(get("RunList", 0));
  s.RecycleList = Signed16(get("RecycleList", 0));
  s.WarnPreEvent = Signed16(get("WarnPreEvent", 1));
  s.WarnPostEvent = Signed16(get("WarnPostEvent", 1));
  s.UseSound = Signed16(get("UseSound", 0));
  s.ActLog = Signed16(get("ActLog", 0));
  s.MaxLog = Unsigned16(get("MaxLog", 20000));
  s.MaxList = Unsigned16(get("MaxList", 10));
  s.KeepOutput = Signed16(get("KeepOutput", 1));
  s.LateLimit = LateLimitOf(on.GetPrivateProfileString(kOptions, "LateLimit", "", kSettingsFile));
  s.WakeForEvent = Signed16(get("WakeForEvent", 0));
}

void WriteOptions(const Services& on, const Settings& s) {
  ProfileBatch file(on, kSettingsFile);
  auto put = [&on](const char* key, int value) {
    // A key the run did not change is not written back: "1" stays as the user wrote it.
    const int unset = value == -32768 ? -32767 : -32768;
    if (on.GetPrivateProfileInt(kOptions, key, unset, kSettingsFile) == value) return;
    char text[8];
    std::snprintf(text, sizeof text, "%i", value);
    on.WritePrivateProfileString(kOptions, key, text, kSettingsFile);
  };
  put("ClockFast", s.ClockFast);
  put("Iconize", s.Iconize);
  put("RunList", s.RunList);
  put("RecycleList", s.RecycleList);
  put("WarnPreEvent", s.WarnPreEvent);
  put("WarnPostEvent", s.WarnPostEvent);
  put("UseSound", s.UseSound);
  put("ActLog", s.ActLog);
  // Only once it was set: a file that never named it stays as it was.
  if (s.WakeForEvent != 0 ||
      !on.GetPrivateProfileString(kOptions, "WakeForEvent", "", kSettingsFile).empty())
    put("WakeForEvent", s.WakeForEvent);
}

std::vector<std::string> ReadList(const Services& on, const Settings& s) {
  ProfileBatch file(on, kSettingsFile);
  std::vector<std::string> entries;
  // A list as the program saves it, CmdList1, CmdList2, ... one after another,
  // is read in one pass over its lines: each key is the one a lookup finds.
  std::vector<std::pair<std::string_view, std::string_view>> pairs = file.Pairs(kList);
  char key[24] = "CmdList";
  size_t inOrder = 0;
  for (; inOrder < pairs.size(); ++inOrder) {
    char* end = std::to_chars(key + 7, key + sizeof key, inOrder + 1).ptr;
    if (!NameIndex::Same(pairs[inOrder].first, std::string_view(key, end - key))) break;
  }
  if (inOrder == pairs.size()) {
    entries.reserve(std::min<size_t>(pairs.size(), s.MaxList));
    for (size_t i = 0; i < pairs.size() && i < s.MaxList; ++i)
      if (!pairs[i].second.empty()) entries.emplace_back(pairs[i].second);
    return entries;
  }
  // Every key up to MaxList: a hole left by hand hides nothing after it, and
  // every line read is a line saved again, so Yes at exit erases none of them.
  for (unsigned i = 1; i <= s.MaxList; ++i) {
    // Each value whole: a cut would lose the end of a command at every start.
    const std::string_view* value = file.Get(kList, ListKey(i));
    if (!value || value->empty()) continue;
    entries.emplace_back(*value);
  }
  return entries;
}

bool SaveList(const Services& on, const Settings& s, const std::vector<std::string>& list,
              std::string* error) {
  ProfileBatch file(on, kSettingsFile);
  // One refused key refuses the batch: the file keeps the whole old list.
  for (unsigned i = 1; i <= s.MaxList; ++i) {
    std::string_view value = i <= list.size() ? std::string_view(list[i - 1]) : std::string_view();
    if (!file.Set(kList, ListKey(i), value)) break;
  }
  return file.Commit(error);
}
