// Add and Remove: schedule entries built from the three fields.
#include <cstdio>
#include <cstring>

#include "app/event_app.h"
#include "fields/recurrence.h"
#include "platform/window_system/services.h"
#include "platform/window_system/utf8_text.h"
#include "ui/event_dialog.h"

void TEventDialog::AddEntry() {
  // The settings file keeps MaxList entries; one more would be dropped unseen at exit.
  unsigned limit = App()->MaxList;
  if (static_cast<unsigned>(CommandBox->GetCount()) >= limit) {
    char text[240];
    // MaxList is a 16-bit number: at its top there is nothing left to raise.
    if (limit >= 65535)
      std::snprintf(text, sizeof text,
                    "The list already holds %u entries, the most that %s can keep.\n"
                    "Remove an entry to add another.",
                    limit, kSettingsFile);
    else
      std::snprintf(text, sizeof text,
                    "The list already holds %u entries, the most that %s keeps.\n"
                    "To keep more, raise the MaxList key in the [options] section of %s.",
                    limit, kSettingsFile, kSettingsFile);
    MessageBox(this, text, "List Full", MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  const char* date = ReadDate(false);
  if (!date) return;
  const char* time = ReadTime(false);
  if (!time) return;
  const char* command = ReadCommand(false);
  if (!command) return;
  char entry[Utf8Size(99)];
  // A recurring date stands left-aligned in the 8 characters of a date.
  if (RecurrenceOf(date))
    FormatText(entry, sizeof entry, "*%s  %s  %s", RecurrenceField(date).c_str(), time, command);
  else
    FormatText(entry, sizeof entry,
               std::strcmp(date, "00/00/00") == 0 ? "+%s  %s  %s" : "=%s  %s  %s", date, time,
               command);
  CommandBox->AddString(entry);
  CommandBox->SetText("");
}

void TEventDialog::RemoveEntry() {
  CommandBox->DeleteString(CommandBox->GetSelIndex());
}
