#include "platform/os/command_line.h"

#include <cstring>

namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n';
}

// Inside double quotes a backslash escapes only these; before anything else
// it stays, as in a shell.
bool EscapedInDoubleQuotes(char c) {
  return c != '\0' && std::strchr("\"\\`$\n", c);
}

}  // namespace

bool SplitCommandLine(const std::string& line, std::vector<std::string>* out) {
  out->clear();
  std::vector<std::string> words, *argv = &words;
  if (line.find('\0') != std::string::npos) return false;  // no argument can hold it
  const size_t n = line.size();
  std::string word;
  bool inWord = false;  // a quoted empty word is a word too
  size_t i = 0;
  while (i < n) {
    char c = line[i];
    if (IsBlank(c)) {
      if (inWord) argv->push_back(std::move(word));
      word.clear();
      inWord = false;
      ++i;
    } else if (c == '\\') {
      if (i + 1 == n) return false;
      if (line[i + 1] != '\n') {
        word += line[i + 1];
        inWord = true;
      }
      i += 2;
    } else if (c == '\'') {
      size_t close = line.find('\'', i + 1);
      if (close == std::string::npos) return false;
      word.append(line, i + 1, close - i - 1);
      inWord = true;
      i = close + 1;
    } else if (c == '"') {
      inWord = true;
      for (++i;; ++i) {
        if (i == n) return false;
        if (line[i] == '"') break;
        if (line[i] == '\\' && i + 1 < n && EscapedInDoubleQuotes(line[i + 1])) ++i;
        word += line[i];
      }
      ++i;
    } else {
      word += c;
      inWord = true;
      ++i;
    }
  }
  if (inWord) argv->push_back(std::move(word));
  *out = std::move(words);
  return !out->empty();
}
