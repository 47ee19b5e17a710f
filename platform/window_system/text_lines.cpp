#include "platform/window_system/text_lines.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

namespace {
bool Continuation(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}
// The byte offset of character n.
size_t ByteOf(std::string_view text, size_t n) {
  size_t at = 0;
  while (at < text.size() && n > 0) {
    ++at;
    while (at < text.size() && Continuation(text[at])) ++at;
    --n;
  }
  return at;
}
}  // namespace

size_t TextColumns(std::string_view text) {
  size_t n = 0;
  for (char c : text)
    if (!Continuation(c)) ++n;
  return n;
}

std::string TextSlice(std::string_view text, size_t from, size_t n) {
  size_t a = ByteOf(text, from);
  size_t b = a + ByteOf(text.substr(a), n);
  return std::string(text.substr(a, b - a));
}

std::vector<std::string> WrapWords(std::string_view text, size_t width) {
  if (width == 0) width = 1;
  std::vector<std::string> lines;
  size_t start = 0;
  for (;;) {
    size_t end = text.find('\n', start);
    std::string_view line = text.substr(start, end == std::string_view::npos ? end : end - start);
    size_t indent = line.find_first_not_of(' ');
    if (indent == std::string_view::npos || indent >= width) indent = 0;
    std::string lead(indent, ' '), out = lead;
    size_t at = indent;
    while (at < line.size()) {
      // The blanks between two words stand as written (a log's double blanks);
      // only where the line wraps are they dropped.
      size_t wordStart = line.find_first_not_of(' ', at);
      if (wordStart == std::string_view::npos) break;
      size_t gap = wordStart - at;
      size_t wordEnd = line.find(' ', wordStart);
      if (wordEnd == std::string_view::npos) wordEnd = line.size();
      std::string_view word = line.substr(wordStart, wordEnd - wordStart);
      at = wordEnd;
      size_t used = TextColumns(out);
      bool first = out.size() == lead.size();
      if (!first && used + gap + TextColumns(word) > width) {
        lines.push_back(out);
        out = lead;
        first = true;
      }
      if (!first) out.append(gap, ' ');
      // A word wider than the line is broken where the line ends.
      while (TextColumns(out) + TextColumns(word) > width && TextColumns(out) < width) {
        size_t room = width - TextColumns(out);
        out += TextSlice(word, 0, room);
        word = word.substr(ByteOf(word, room));
        lines.push_back(out);
        out = lead;
      }
      out += word;
    }
    lines.push_back(out.size() == lead.size() ? std::string() : out);
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return lines;
}

std::vector<std::string> FileLines(const std::filesystem::path& file, bool* exists) {
  std::vector<std::string> lines;
  // Without blocking: a FIFO in the file's place would hold the program in open() for good.
  int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  *exists = fd >= 0 || errno != ENOENT;
  if (fd < 0) return lines;
  struct stat st {};
  // Only a regular file has an end: a device such as /dev/zero would be read for ever.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return lines;
  }
  std::string text, line;
  char buffer[65536];
  for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) != 0;) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    text.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  std::istringstream in(text);
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

bool FollowedFile::Reload() {
  struct stat st {};
  std::pair<uintmax_t, long> now{0, 0};
  if (::stat(file.c_str(), &st) == 0)
    now = {static_cast<uintmax_t>(st.st_size), static_cast<long>(st.st_mtim.tv_nsec)};
  if (now == seen) return false;
  seen = now;
  bool exists;
  lines = FileLines(file, &exists);
  note = exists ? "The file is empty: " + file.string()
                : "The file does not exist yet: " + file.string();
  return true;
}

std::string Utf8Of(char32_t c) {
  std::string s;
  if (c < 0x80) {
    s.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    s.push_back(static_cast<char>(0xC0 | (c >> 6)));
    s.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    s.push_back(static_cast<char>(0xE0 | (c >> 12)));
    s.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    s.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    s.push_back(static_cast<char>(0xF0 | (c >> 18)));
    s.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    s.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    s.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
  return s;
}

std::string HtmlText(std::string_view html) {
  static const char* breaks[] = {"p",  "/p", "h1", "/h1", "h2",  "/h2",  "h3",  "/h3",
                                 "li", "dt", "dd", "br",  "pre", "/pre", "/dl", "/ul"};
  std::string text, name;
  bool tag = false, pre = false;
  for (char c : html) {
    if (c == '<') {
      tag = true;
      name.clear();
    } else if (tag && c == '>') {
      tag = false;
      std::string n = name.substr(0, name.find(' '));
      if (n == "pre" || n == "/pre") pre = n == "pre";
      for (const char* b : breaks)
        if (n == b) text += "\n";
      if (n == "li") text += "  * ";
      if (n == "dd") text += "    ";
    } else if (tag) {
      name.push_back(c);
    } else {
      text.push_back(c == '\n' && !pre ? ' ' : c);
    }
  }
  for (auto [from, to] : {std::pair{"&gt;", ">"}, {"&lt;", "<"}, {"&quot;", "\""}, {"&amp;", "&"}})
    for (size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += std::strlen(to))
      text.replace(at, std::strlen(from), to);
  // Runs of empty lines become one.
  std::string out;
  for (size_t i = 0; i < text.size(); ++i)
    if (!(text[i] == '\n' && out.size() >= 2 && out[out.size() - 1] == '\n' &&
          out[out.size() - 2] == '\n'))
      out.push_back(text[i]);
  return out;
}
