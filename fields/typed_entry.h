// An event or an entry given as the three fields' texts at once (the command
// line's --add and --arm): judged by the same readers as the fields, and
// refused with the same warning the field would show.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>

// A reader's warning: the caption of its box and the text in it.
struct FieldWarning {
  const char* caption;
  const char* text;
};
inline constexpr FieldWarning kCommandWarning{"Invalid Command Line", "Select or enter a command."};
inline constexpr FieldWarning kDateWarning{
    "Invalid Date", "Please enter a valid date. Check that the format is MM/DD/YY. or 00/00/00"};
inline constexpr FieldWarning kTimeWarning{
    "Invalid Time",
    "Please enter a valid time.  Check for an out of range number or leading space."};

// What the readers accepted: the date as the date field keeps it (MM/DD/YY,
// "00/00/00" or a recurring form), HH:MM, the command.
struct TypedFields {
  std::string date, time, command;
};

// Read in the order Add reads them: date, time, command. today: MM/DD/YY.
std::variant<TypedFields, FieldWarning> ReadTypedFields(std::string_view time,
                                                        std::string_view date,
                                                        const std::string& command,
                                                        std::string_view today, int currentYear);

// The three fields as typed, for Start.
struct TypedTexts {
  std::string command, time, date;
};
// What Start reads of them, in its order: the command (a list line gives its
// time and date to their fields too), the date, the time. Each field's text
// once its reader took it (nothing: left as typed); the fields to arm when
// all three were taken, else the warning of the first refused.
struct StartRead {
  std::optional<std::string> command, time, date;
  std::optional<TypedFields> entry;
  FieldWarning refused{nullptr, nullptr};
};
StartRead ReadStartFields(const TypedTexts& typed, std::string_view today, int currentYear);

// The list entry Add makes of them.
std::string EntryOf(const TypedFields& fields);
