#include "fields/typed_entry.h"

#include <optional>

#include "fields/field_readers.h"
#include "fields/recurrence.h"

std::variant<TypedFields, FieldWarning> ReadTypedFields(std::string_view time,
                                                        std::string_view date,
                                                        const std::string& command,
                                                        std::string_view today, int currentYear) {
  TypedFields out;
  std::optional<std::string> d = ParseDateText(date, today);
  if (!d || !DateAccepted(*d, currentYear)) return kDateWarning;
  out.date = *d;
  std::optional<std::string> t = ParseTimeText(time);
  if (!t || !TimeAccepted(*t)) return kTimeWarning;
  out.time = *t;
  // A command that looks like a list line is split as one, as in the command box;
  // the fields given keep their date and time, as Add's do.
  std::optional<CommandRead> c = ParseCommandText(command);
  if (!c) return kCommandWarning;
  out.command = c->command;
  return out;
}

StartRead ReadStartFields(const TypedTexts& typed, std::string_view today, int currentYear) {
  StartRead read;
  std::optional<CommandRead> c = ParseCommandText(typed.command);
  if (!c) {
    read.refused = kCommandWarning;
    return read;
  }
  std::string time = typed.time, date = typed.date;
  if (c->time) read.time = time = *c->time;
  if (c->date) read.date = date = *c->date;
  read.command = c->command;
  std::optional<std::string> d = ParseDateText(date, today);
  if (!d || !DateAccepted(*d, currentYear)) {
    read.refused = kDateWarning;
    return read;
  }
  read.date = *d;
  std::optional<std::string> t = ParseTimeText(time);
  if (!t || !TimeAccepted(*t)) {
    read.refused = kTimeWarning;
    return read;
  }
  read.time = *t;
  read.entry = TypedFields{*d, *t, c->command};
  return read;
}

std::string EntryOf(const TypedFields& f) {
  // A recurring date stands left-aligned in the 8 characters of a date.
  if (RecurrenceOf(f.date)) return "*" + RecurrenceField(f.date) + "  " + f.time + "  " + f.command;
  return (f.date == "00/00/00" ? "+" : "=") + f.date + "  " + f.time + "  " + f.command;
}
