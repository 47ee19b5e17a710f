// What the command, date and time readers make of their field's text, and
// whether they accept it: pure functions, so the rules live once and are
// tested without a window. The main window's readers call them, warn and
// write the result back (fields/entry_fields.cpp).
#pragma once

#include <optional>
#include <string>
#include <string_view>

// The characters a command may have.
inline constexpr size_t kCommandChars = 80;
// What the program itself puts in the command box while Recycle List waits for
// tomorrow: shown, never a command.
inline constexpr const char* kWaitingText = "WAITING FOR DAY CHANGE";

// At most kCommandChars characters, in bytes that fit the buffer.
bool FitsCommand(const std::string& text);

// A command read from the command box. A list line also gives its time and
// date, which go to their fields.
struct CommandRead {
  std::string command;
  std::optional<std::string> time, date;
};
// The whole text is judged: a cut would start another program than the one
// typed or saved. Nothing when refused.
std::optional<CommandRead> ParseCommandText(const std::string& text);

// The date field's text as MM/DD/YY, "00/00/00" for every day, or a
// recurring date's stored form; an empty field (or one longer than a date) is
// today. Nothing when not of that shape.
std::optional<std::string> ParseDateText(std::string_view field, std::string_view today);
// A parsed date within the digit ranges that comes (the year taken around
// currentYear), or a recurring form.
bool DateAccepted(std::string_view date, int currentYear);

// The time field's text as HH:MM. Nothing when it cannot be read as a time.
std::optional<std::string> ParseTimeText(std::string_view field);
// A parsed time of a day.
bool TimeAccepted(std::string_view time);
