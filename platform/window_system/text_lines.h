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

// A text file's lines, a CR before the LF (or a lone CR at the end) taken as
// part of the line end. False in *exists when there is no such file; no lines
// from anything but a regular file (a FIFO, a device), and no wait for one.
std::vector<std::string> FileLines(const std::filesystem::path& file, bool* exists);

// A text file followed as it grows: its lines, read again when its size or time changed.
struct FollowedFile {
  std::filesystem::path file;
  std::vector<std::string> lines;
  std::string note;  // says why there are no lines
  std::pair<uintmax_t, long> seen{~uintmax_t{0}, 0};
  // True when the file was read again.
  bool Reload();
};

// The UTF-8 bytes of one character.
std::string Utf8Of(char32_t c);

// The help document's HTML as plain text: tags dropped, paragraphs and list items kept.
std::string HtmlText(std::string_view html);
