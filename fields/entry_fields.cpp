// The command, time and date readers of the main window: each reads its field
// by the rules in field_readers.h, warns when it is not acceptable and writes
// the normalised text back.
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "app/event_app.h"
#include "fields/field_readers.h"
#include "fields/recurrence.h"
#include "platform/window_system/services.h"
#include "ui/event_dialog.h"

namespace {

// Deletes line 0 and inserts the new text: the field then holds exactly it.
void Replace(TEdit* field, const std::string& text) {
  field->DeleteLine();
  field->Insert(text);
}

}  // namespace

const char* TEventDialog::ParseCommand() {
  std::memset(CommandBuffer, 0, sizeof CommandBuffer);
  std::optional<CommandRead> read = ParseCommandText(CommandBox->GetText());
  if (!read) return nullptr;
  if (read->time) Replace(TimeEdit, *read->time);
  if (read->date) Replace(DateEdit, *read->date);
  std::memcpy(CommandBuffer, read->command.c_str(), read->command.size() + 1);
  return CommandBuffer;
}

const char* TEventDialog::CheckCommand(const char* text) {
  if (!text)
    MessageBox(this, "Select or enter a command.", "Invalid Command Line",
               MB_OK | MB_ICONEXCLAMATION);
  return text;
}

const char* TEventDialog::ReadCommand(bool load) {
  if (!CheckCommand(ParseCommand())) return nullptr;
  const char* result = CommandBuffer;
  if (load) {
    TEventApp* app = App();
    app->Arm(CommandBuffer, app->EventTime, app->EventDate);
    result = app->EventCommand;
  }
  CommandBox->SetText("");
  CommandBox->SetText(result);
  return result;
}

const char* TEventDialog::ParseDate() {
  std::memset(DateBuffer, 0, sizeof DateBuffer);
  std::optional<std::string> date = ParseDateText(DateEdit->GetText(), DateText());
  if (!date) return nullptr;
  std::snprintf(DateBuffer, sizeof DateBuffer, "%s", date->c_str());
  return DateBuffer;
}

const char* TEventDialog::CheckDate(const char* text) {
  if (text && DateAccepted(text, CurrentYear())) return text;
  MessageBox(this, "Please enter a valid date. Check that the format is MM/DD/YY. or 00/00/00",
             "Invalid Date", MB_OK | MB_ICONEXCLAMATION);
  return nullptr;
}

const char* TEventDialog::ReadDate(bool load) {
  if (!CheckDate(ParseDate())) return nullptr;
  if (!load) {
    Replace(DateEdit, DateBuffer);
    return DateBuffer;
  }
  if (std::strcmp(DateBuffer, "00/00/00") == 0 || RecurrenceOf(DateBuffer))
    std::snprintf(DateBuffer, sizeof DateBuffer, "%s", DateText().c_str());
  TEventApp* app = App();
  app->Arm(app->EventCommand, app->EventTime, DateBuffer);
  Replace(DateEdit, app->EventDate);
  return app->EventDate;
}

const char* TEventDialog::ParseTime() {
  std::memset(TimeBuffer, 0, sizeof TimeBuffer);
  std::optional<std::string> time = ParseTimeText(TimeEdit->GetText());
  if (!time) return nullptr;
  std::snprintf(TimeBuffer, sizeof TimeBuffer, "%s", time->c_str());
  return TimeBuffer;
}

const char* TEventDialog::CheckTime(const char* text) {
  if (text && TimeAccepted(text)) return text;
  MessageBox(this, "Please enter a valid time.  Check for an out of range number or leading space.",
             "Invalid Time", MB_OK | MB_ICONEXCLAMATION);
  return nullptr;
}

const char* TEventDialog::ReadTime(bool load) {
  if (!CheckTime(ParseTime())) return nullptr;
  if (!load) {
    Replace(TimeEdit, TimeBuffer);
    return TimeBuffer;
  }
  TEventApp* app = App();
  app->Arm(app->EventCommand, TimeBuffer, app->EventDate);
  Replace(TimeEdit, app->EventTime);
  return app->EventTime;
}

void TEventDialog::LoadCheckedFields() {
  // Every day, or a day a recurring date names: the list arms it for today.
  if (std::strcmp(DateBuffer, "00/00/00") == 0 || RecurrenceOf(DateBuffer))
    std::snprintf(DateBuffer, sizeof DateBuffer, "%s", DateText().c_str());
  App()->Arm(CommandBuffer, TimeBuffer, DateBuffer);
  Replace(DateEdit, App()->EventDate);
}
