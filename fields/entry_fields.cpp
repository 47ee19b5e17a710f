// The command, time and date readers of the main window.
#include "fields/entry_fields.h"

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "app/event_app.h"
#include "fields/field_readers.h"
#include "fields/recurrence.h"
#include "fields/typed_entry.h"
#include "platform/window_system/services.h"

namespace {

// Deletes line 0 and inserts the new text: the field then holds exactly it.
void Replace(TEdit& field, const std::string& text) {
  field.DeleteLine();
  field.Insert(text);
}

}  // namespace

const char* EntryFields::ParseCommand() {
  std::memset(CommandBuffer, 0, sizeof CommandBuffer);
  std::optional<CommandRead> read = ParseCommandText(c_.command.GetText());
  if (!read) return nullptr;
  if (read->time) Replace(c_.time, *read->time);
  if (read->date) Replace(c_.date, *read->date);
  std::memcpy(CommandBuffer, read->command.c_str(), read->command.size() + 1);
  return CommandBuffer;
}

const char* EntryFields::CheckCommand(const char* text) {
  if (!text)
    c_.owner.MessageBox(&c_.owner, kCommandWarning.text, kCommandWarning.caption,
                        MB_OK | MB_ICONEXCLAMATION);
  return text;
}

const char* EntryFields::ReadCommand(bool load) {
  if (!CheckCommand(ParseCommand())) return nullptr;
  const char* result = CommandBuffer;
  if (load) {
    TEventApp* app = &app_;
    app->Arm(CommandBuffer, app->EventTime, app->EventDate);
    result = app->EventCommand;
  }
  c_.command.SetText("");
  c_.command.SetText(result);
  return result;
}

const char* EntryFields::ParseDate() {
  std::memset(DateBuffer, 0, sizeof DateBuffer);
  std::optional<std::string> date = ParseDateText(c_.date.GetText(), app_.DateText());
  if (!date) return nullptr;
  std::snprintf(DateBuffer, sizeof DateBuffer, "%s", date->c_str());
  return DateBuffer;
}

const char* EntryFields::CheckDate(const char* text) {
  if (text && DateAccepted(text, app_.CurrentYear())) return text;
  c_.owner.MessageBox(&c_.owner, kDateWarning.text, kDateWarning.caption,
                      MB_OK | MB_ICONEXCLAMATION);
  return nullptr;
}

const char* EntryFields::ReadDate(bool load) {
  if (!CheckDate(ParseDate())) return nullptr;
  if (!load) {
    Replace(c_.date, DateBuffer);
    return DateBuffer;
  }
  if (std::strcmp(DateBuffer, "00/00/00") == 0 || RecurrenceOf(DateBuffer))
    std::snprintf(DateBuffer, sizeof DateBuffer, "%s", app_.DateText().c_str());
  TEventApp* app = &app_;
  app->Arm(app->EventCommand, app->EventTime, DateBuffer);
  Replace(c_.date, app->EventDate);
  return app->EventDate;
}

const char* EntryFields::ParseTime() {
  std::memset(TimeBuffer, 0, sizeof TimeBuffer);
  std::optional<std::string> time = ParseTimeText(c_.time.GetText());
  if (!time) return nullptr;
  std::snprintf(TimeBuffer, sizeof TimeBuffer, "%s", time->c_str());
  return TimeBuffer;
}

const char* EntryFields::CheckTime(const char* text) {
  if (text && TimeAccepted(text)) return text;
  c_.owner.MessageBox(&c_.owner, kTimeWarning.text, kTimeWarning.caption,
                      MB_OK | MB_ICONEXCLAMATION);
  return nullptr;
}

const char* EntryFields::ReadTime(bool load) {
  if (!CheckTime(ParseTime())) return nullptr;
  if (!load) {
    Replace(c_.time, TimeBuffer);
    return TimeBuffer;
  }
  TEventApp* app = &app_;
  app->Arm(app->EventCommand, TimeBuffer, app->EventDate);
  Replace(c_.time, app->EventTime);
  return app->EventTime;
}

void EntryFields::LoadCheckedFields() {
  // Every day, or a day a recurring date names: the list arms it for today.
  if (std::strcmp(DateBuffer, "00/00/00") == 0 || RecurrenceOf(DateBuffer))
    std::snprintf(DateBuffer, sizeof DateBuffer, "%s", app_.DateText().c_str());
  app_.Arm(CommandBuffer, TimeBuffer, DateBuffer);
  Replace(c_.date, app_.EventDate);
}
