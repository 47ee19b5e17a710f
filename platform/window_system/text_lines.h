// Texts cut into screen lines, for back ends that draw in character cells:
// words wrapped to a width, a text file's lines, the help document as text.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Characters (not bytes) of a UTF-8 text.
size_t TextColumns(std::string_view text);
// Up to n characters of text from character from on.
std::string TextSlice(std::string_view text, size_t from, size_t n);

// Each line of text wrapped at blanks to width characters; a word longer than
// the width is broken. Line breaks in text are kept, the blanks between words
// where no wrap falls, and the indent of a line on the lines it wraps to.
std::vector<std::string> WrapWords(std::string_view text, size_t width);

// One line (no line break in it) wrapped as WrapWords wraps it, a row at a
// time: each row costs its own length, so a view wraps only what it shows,
// however long the line.
class LineWrapper {
 public:
  LineWrapper(std::string_view line, size_t width);
  // The next row into *row (may be null, to pass over it); false after the last.
  bool Next(std::string* row);
  // Rows left, counted without building them.
  size_t CountRest();

 private:
  std::string_view line_;
  size_t width_, indent_;
  size_t at_;              // byte where the next word's search starts
  std::string_view word_;  // what is left of the word being placed
  size_t wordCols_ = 0;
  bool done_ = false;
  std::string out_;
  size_t used_ = 0;  // characters in out_
};

// A text file's lines, a CR before the LF (or a lone CR at the end) taken as
// part of the line end. False in *exists when there is no such file; no lines
// from anything but a regular file (a FIFO, a device), and no wait for one.
std::vector<std::string> FileLines(const std::filesystem::path& file, bool* exists);

// The UTF-8 bytes of one character.
std::string Utf8Of(char32_t c);

// The help document's HTML as plain text: tags dropped, paragraphs and list items kept.
std::string HtmlText(std::string_view html);
