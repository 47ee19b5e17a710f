// The words for a program start that failed, by its error code 0 to 32.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

std::string CallFailureText(unsigned code);

inline constexpr size_t kErrorLinesShown = 3;
inline constexpr size_t kErrorCharsShown = 200;
// What a failure's notice shows of the end of a program's standard error: its
// last lines that hold anything, at most kErrorLinesShown of them and
// kErrorCharsShown characters (the first cut, an ellipsis before the rest),
// control characters written out.
std::string LastErrorLines(std::string_view tail);
