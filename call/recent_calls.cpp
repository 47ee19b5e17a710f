/*
 * Turns the recent calls into text and back, one line of six tab-separated fields a call, and
 * words them for display. Writing escapes the text fields, so a tab or newline inside a command
 * cannot split a record; reading cuts at the raw separators first and unescapes afterwards.
 * Parsing stops at kRecentKept calls, and a list that cannot be read gives none.
 */
#include "call/recent_calls.h"

#include <cstdlib>

#include "platform/os/file_system.h"
#include "platform/text/utf8_text.h"

namespace {

// A list of many calls is still small; anything larger is not ours.
constexpr size_t kMostListBytes = 4 << 20;

// Tabs part the fields and newlines the calls, so both are written escaped.
std::string Escaped(const std::string& s) {
  std::string out;
  for (char c : s) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// Undoes Escaped in one pass: a backslash takes the next character with it, so an escaped
// backslash followed by a t stays a backslash and a t. A lone backslash at the end is kept, and an
// unknown escape yields its second character.
std::string Unescaped(std::string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\\' || i + 1 == s.size()) {
      out += s[i];
      continue;
    }
    char c = s[++i];
    out += c == 't' ? '\t' : c == 'n' ? '\n' : c == 'r' ? '\r' : c;
  }
  return out;
}

}  // namespace

std::string RecentListText(const std::vector<RecentCall>& calls) {
  std::string text;
  for (const RecentCall& c : calls)
    text += Escaped(c.id) + '\t' + Escaped(c.when) + '\t' + Escaped(c.result) + '\t' +
            std::to_string(c.seconds) + '\t' + Escaped(c.file) + '\t' + Escaped(c.command) + '\n';
  return text;
}

std::vector<RecentCall> ParseRecentList(const std::string& text) {
  std::vector<RecentCall> calls;
  size_t start = 0;
  while (start < text.size() && calls.size() < kRecentKept) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string_view line(text.data() + start, end - start);
    start = end + 1;
    std::vector<std::string_view> f;
    size_t at = 0;
    // Five tabs part the fields; whatever follows the fifth, further tabs included, is the
    // command.
    while (f.size() < 5) {
      size_t tab = line.find('\t', at);
      if (tab == std::string_view::npos) break;
      f.push_back(line.substr(at, tab - at));
      at = tab + 1;
    }
    // A torn or foreign line is passed over.
    if (f.size() < 5 || f[0].empty()) continue;
    RecentCall c;
    c.id = Unescaped(f[0]);
    c.when = Unescaped(f[1]);
    c.result = Unescaped(f[2]);
    // strtol needs a terminated string, which a view into the line is not; text without a number
    // gives 0.
    c.seconds = std::strtol(std::string(f[3]).c_str(), nullptr, 10);
    c.file = Unescaped(f[4]);
    c.command = Unescaped(line.substr(at));
    calls.push_back(std::move(c));
  }
  return calls;
}

std::vector<RecentCall> ReadRecentCalls(FileSystem& files,
                                        const std::filesystem::path& settingsDir) {
  std::string text, error;
  if (files.Read(settingsDir / kRecentFile, kMostListBytes, &text, &error) != ReadResult::Read)
    return {};
  return ParseRecentList(text);
}

std::string DurationText(long seconds) {
  if (seconds < 0) return "-";
  if (seconds < 60) return std::to_string(seconds) + " s";
  if (seconds < 3600)
    return std::to_string(seconds / 60) + " min " + std::to_string(seconds % 60) + " s";
  // 3725 seconds give "1 h 2 min": 3725 / 60 is 62 whole minutes, and 62 % 60 leaves 2.
  return std::to_string(seconds / 3600) + " h " + std::to_string(seconds / 60 % 60) + " min";
}

std::vector<std::string> RecentLines(const std::vector<RecentCall>& calls) {
  if (calls.empty()) return {"No program has been called yet."};
  std::vector<std::string> lines;
  lines.reserve(calls.size());
  for (const RecentCall& c : calls)
    lines.push_back(c.when + "  " + ShownText(c.result) + "  " + DurationText(c.seconds) + "  " +
                    ShownText(c.command));
  return lines;
}
