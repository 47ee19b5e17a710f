/*
 * Measures, cuts and prints UTF-8 by telling bytes that continue a character from bytes that start
 * one. The sequences are not checked for being well formed.
 */
#include "platform/text/utf8_text.h"

#include <cstdarg>
#include <cstdio>

namespace {
bool Continues(char c) {
  // Continuation bytes have the form 10xxxxxx: in C3 A9 the second gives A9 & C0 = 80.
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}
}  // namespace

size_t Utf8Length(std::string_view s) {
  size_t n = 0;
  for (char c : s)
    if (!Continues(c)) ++n;
  return n;
}

std::string_view Utf8Prefix(std::string_view s, size_t chars) {
  size_t n = 0;
  // Stops at the start of the character after the last one wanted, so that one keeps all its
  // bytes.
  for (size_t i = 0; i < s.size(); ++i)
    if (!Continues(s[i]) && n++ == chars) return s.substr(0, i);
  return s;
}

std::string_view Utf8Fit(std::string_view s, size_t bytes) {
  if (s.size() <= bytes) return s;
  // s[end] is the first byte left out; cutting C3 A9 at 1 finds A9 there and steps back to 0.
  size_t end = bytes;
  // Back to the start of the character the cut would split.
  while (end > 0 && Continues(s[end])) --end;
  return s.substr(0, end);
}

int FormatText(char* out, size_t size, const char* format, ...) {
  va_list args;
  va_start(args, format);
  int n = std::vsnprintf(out, size, format, args);
  va_end(args);
  if (n >= 0 && size > 0 && static_cast<size_t>(n) >= size) {
    // The whole text was longer: drop a last character that lost its end.
    size_t end = size - 1, lead = end;
    while (lead > 0 && Continues(out[lead - 1])) --lead;
    if (lead > 0) {
      auto c = static_cast<unsigned char>(out[lead - 1]);
      size_t need = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
      // With size 4, "aa" and C3 A9 leave one byte of the two needed, so C3 becomes the NUL; n
      // still reports the full 4.
      if (end - (lead - 1) < need) out[lead - 1] = '\0';
    }
  }
  return n;
}

std::string ShownText(std::string_view command) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(command.size());
  for (size_t i = 0; i < command.size(); ++i) {
    auto c = static_cast<unsigned char>(command[i]);
    if ((c < 0x20 && c != '\t') || c == 0x7f) {
      out += '^';
      // Flipping bit 6 gives the caret letter: a newline, 0x0A, becomes ^J.
      out += static_cast<char>(c ^ 0x40);
    } else if (c == 0xc2 && i + 1 < command.size() &&
               static_cast<unsigned char>(command[i + 1]) < 0xa0 &&
               static_cast<unsigned char>(command[i + 1]) >= 0x80) {
      // U+0080 to U+009F: a terminal reads them as escapes too.
      auto c1 = static_cast<unsigned char>(command[++i]);
      out += "\\u00";
      out += kHex[c1 >> 4];
      out += kHex[c1 & 15];
    } else {
      out += command[i];
    }
  }
  return out;
}
