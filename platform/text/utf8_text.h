// Texts are UTF-8; a limit or a fixed size counts characters, and a cut never
// ends inside one.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Bytes for a text of chars characters and its NUL: a character takes at most four.
constexpr size_t Utf8Size(size_t chars) {
  return chars * 4 + 1;
}
// The characters of s: every byte that does not continue a sequence starts one.
size_t Utf8Length(std::string_view s);
// The longest beginning of s with at most chars characters.
std::string_view Utf8Prefix(std::string_view s, size_t chars);
// The longest beginning of s of at most bytes bytes that ends on a character boundary.
std::string_view Utf8Fit(std::string_view s, size_t bytes);
// snprintf, but a cut text ends on a character boundary.
int FormatText(char* out, size_t size, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
// A text to read with its control characters written out (^[, ^?, \u009B):
// a hand-edited command or a program's output printed to a terminal would drive it.
std::string ShownText(std::string_view command);
