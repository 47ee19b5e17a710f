/*
 * Turns UTF-8 text, files and HTML into lines for character cells. Widths are counted in
 * characters by skipping continuation bytes, and the byte offsets for cutting come from the same
 * rule. WrapWords splits a text at its line breaks and runs one LineWrapper over each piece; the
 * wrapper carries an unplaced word from one row to the next. FileLines and HtmlText produce
 * unwrapped text.
 */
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
  // Bytes of the form 10xxxxxx continue a character; any other byte starts one.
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
  // The end of the text when it has fewer than n characters. In "aéb", character 2 is at byte 3,
  // since é takes two.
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

// Holds only a view of the line, so the text must outlive the wrapper. A width of 0 counts as 1,
// so that each row can take a character.
LineWrapper::LineWrapper(std::string_view line, size_t width)
    : line_(line), width_(width == 0 ? 1 : width) {
  size_t indent = line.find_first_not_of(' ');
  // An indent that would fill the row is dropped, which keeps used_ below width_ at the start of
  // each row; breaking long words needs that room.
  indent_ = (indent == std::string_view::npos || indent >= width_) ? 0 : indent;
  at_ = indent_;
  out_.assign(indent_, ' ');
  used_ = indent_;
}

bool LineWrapper::Next(std::string* row) {
  if (done_) return false;
  auto give = [&](bool last) {
    // A line without words still yields one row, an empty one, so empty lines survive wrapping.
    if (row) *row = last && out_.size() == indent_ ? std::string() : out_;
    out_.assign(indent_, ' ');
    used_ = indent_;
    done_ = last;
    return true;
  };
  for (;;) {
    // The rest of a word too wide for a row is broken where the row ends.
    if (!word_.empty()) {
      // Reached only at the start of a row, since a word that does not fit behind others has
      // already been sent to the next one. At width 5, "abcdefgh" gives "abcde" and then "fgh".
      if (used_ + wordCols_ > width_ && used_ < width_) {
        size_t room = width_ - used_;
        size_t cut = ByteOf(word_, room);
        out_.append(word_.substr(0, cut));
        word_ = word_.substr(cut);
        wordCols_ -= room;
        used_ += room;
        return give(false);
      }
      out_.append(word_);
      used_ += wordCols_;
      word_ = {};
    }
    size_t start = at_ < line_.size() ? line_.find_first_not_of(' ', at_) : std::string_view::npos;
    if (start == std::string_view::npos) return give(true);
    // The blanks between two words stand as written (a log's double blanks);
    // only where the row wraps are they dropped.
    size_t gap = start - at_;
    size_t end = line_.find(' ', start);
    if (end == std::string_view::npos) end = line_.size();
    std::string_view word = line_.substr(start, end - start);
    at_ = end;
    bool first = out_.size() == indent_;
    word_ = word;
    wordCols_ = TextColumns(word);
    // word_ is already set, so the next call begins its row with this word and the gap is lost. At
    // width 10, "hello  world" needs 5 + 2 + 5 = 12 and becomes two rows.
    if (!first && used_ + gap + wordCols_ > width_) return give(false);
    if (!first) {
      out_.append(gap, ' ');
      used_ += gap;
    }
  }
}

// Uses the wrapper up: after this, Next returns false.
size_t LineWrapper::CountRest() {
  size_t n = 0;
  while (Next(nullptr)) ++n;
  return n;
}

std::vector<std::string> WrapWords(std::string_view text, size_t width) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (;;) {
    size_t end = text.find('\n', start);
    std::string_view line = text.substr(start, end == std::string_view::npos ? end : end - start);
    LineWrapper wrap(line, width);
    for (std::string row; wrap.Next(&row);) lines.push_back(std::move(row));
    // Checked after the piece is wrapped, so a text ending in a line break yields a last empty
    // line: "a\n" gives "a" and "".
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
  // A file that is there but cannot be opened gives no lines, yet *exists is true, because only
  // ENOENT counts as missing.
  if (fd < 0) return lines;
  // The open descriptor is examined, not the path, so the check and the reading concern the same
  // file.
  struct stat st {};
  // Only a regular file has an end: a device such as /dev/zero would be read for ever.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return lines;
  }
  std::string text, line;
  char buffer[65536];
  for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) != 0;) {
    // An interrupted read is tried again; another error ends the loop and keeps what was read so
    // far.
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

std::string Utf8Of(char32_t c) {
  std::string s;
  // The length follows from the size of the code point: U+20AC falls in the three-byte range and
  // gives E2 82 AC.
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

// Goes through the HTML once, collecting each tag's name up to '>'. Tag names are matched in lower
// case, and what follows the first blank, such as attributes, is ignored.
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
      // Outside pre a line break in the source is only a blank; the tags alone make new lines
      // there.
      text.push_back(c == '\n' && !pre ? ' ' : c);
    }
  }
  // &amp; comes last, so "&amp;lt;" ends as "&lt;" and is not decoded a second time.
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
