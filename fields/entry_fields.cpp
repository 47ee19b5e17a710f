// The command, time and date readers of the main window.
#include "fields/entry_fields.h"

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "fields/field_readers.h"
#include "fields/typed_entry.h"
#include "platform/os/local_time.h"
#include "platform/window_system/services.h"
#include "platform/window_system/window.h"

namespace {

// Deletes line 0 and inserts the new text: the field then holds exactly it.
void Replace(TEdit& field, const std::string& text) {
  field.DeleteLine();
  field.Insert(text);
}

}  // namespace

// Fills CommandBuffer, or leaves it empty and gives nullptr when the text is refused. A list line
// also overwrites the time and date fields, so ReadTime and ReadDate see that line's values only
// when they run after this.
const char* EntryFields::ParseCommand() {
  std::memset(CommandBuffer, 0, sizeof CommandBuffer);
  std::optional<CommandRead> read = ParseCommandText(c_.command.GetText());
  if (!read) return nullptr;
  if (read->time) Replace(c_.time, *read->time);
  if (read->date) Replace(c_.date, *read->date);
  // ParseCommandText refuses a command too long for the buffer or holding a NUL, so size() + 1
  // copies the whole text and its terminator within bounds.
  std::memcpy(CommandBuffer, read->command.c_str(), read->command.size() + 1);
  return CommandBuffer;
}

const char* EntryFields::CheckCommand(const char* text) {
  if (!text) Warn(kCommandWarning);
  return text;
}

const char* EntryFields::ReadCommand() {
  if (!CheckCommand(ParseCommand())) return nullptr;
  c_.command.SetText("");
  c_.command.SetText(CommandBuffer);
  return CommandBuffer;
}

const char* EntryFields::ParseDate() {
  std::memset(DateBuffer, 0, sizeof DateBuffer);
  std::optional<std::string> date = ParseDateText(c_.date.GetText(), on_.DateText());
  if (!date) return nullptr;
  std::snprintf(DateBuffer, sizeof DateBuffer, "%s", date->c_str());
  return DateBuffer;
}

// nullptr means the field had no date's shape; that and a date that never comes get the same
// warning.
const char* EntryFields::CheckDate(const char* text) {
  if (text && DateAccepted(text, ToCivil(on_.LocalNow()).year)) return text;
  Warn(kDateWarning);
  return nullptr;
}

const char* EntryFields::ReadDate() {
  if (!CheckDate(ParseDate())) return nullptr;
  Replace(c_.date, DateBuffer);
  return DateBuffer;
}

// Completes what was typed to HH:MM: 7 becomes 07:00 and 7:5 becomes 07:50. The range is left to
// CheckTime, so 25:00 passes here and is refused there.
const char* EntryFields::ParseTime() {
  std::memset(TimeBuffer, 0, sizeof TimeBuffer);
  std::optional<std::string> time = ParseTimeText(c_.time.GetText());
  if (!time) return nullptr;
  std::snprintf(TimeBuffer, sizeof TimeBuffer, "%s", time->c_str());
  return TimeBuffer;
}

const char* EntryFields::CheckTime(const char* text) {
  if (text && TimeAccepted(text)) return text;
  Warn(kTimeWarning);
  return nullptr;
}

const char* EntryFields::ReadTime() {
  if (!CheckTime(ParseTime())) return nullptr;
  Replace(c_.time, TimeBuffer);
  return TimeBuffer;
}

void EntryFields::Warn(const FieldWarning& why) {
  c_.owner.MessageBox(&c_.owner, why.text, why.caption, MB_OK | MB_ICONEXCLAMATION);
}

// Writes the field without checking the text and leaves DateBuffer as it was.
void EntryFields::ShowDate(const char* date) {
  Replace(c_.date, date);
}
