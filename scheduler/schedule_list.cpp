// Add and Remove: schedule entries built from the three fields.
#include "scheduler/schedule_list.h"

#include <cstdio>
#include <cstring>
#include <utility>

#include "app/event_app.h"
#include "fields/entry_fields.h"
#include "fields/recurrence.h"
#include "platform/window_system/services.h"
#include "platform/window_system/utf8_text.h"

void ScheduleList::Load() {
  // The list read at the start is the window's from here on: handed over, not copied.
  if (app_.ListData) box_.Transfer(std::move(*app_.ListData));
  app_.ListData.reset();
  asSaved_ = box_.Items();
}

bool ScheduleList::Changed() const {
  return box_.Items() != asSaved_;
}

void ScheduleList::Saved() {
  asSaved_ = box_.Items();
}

void ScheduleList::AddEntry() {
  // The settings file keeps MaxList entries; one more would be dropped unseen at exit.
  unsigned limit = app_.MaxList;
  if (static_cast<unsigned>(box_.GetCount()) >= limit) {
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
    owner_.MessageBox(&owner_, text, "List Full", MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  const char* date = fields_.ReadDate(false);
  if (!date) return;
  const char* time = fields_.ReadTime(false);
  if (!time) return;
  const char* command = fields_.ReadCommand(false);
  if (!command) return;
  char entry[Utf8Size(99)];
  // A recurring date stands left-aligned in the 8 characters of a date.
  if (RecurrenceOf(date))
    FormatText(entry, sizeof entry, "*%s  %s  %s", RecurrenceField(date).c_str(), time, command);
  else
    FormatText(entry, sizeof entry,
               std::strcmp(date, "00/00/00") == 0 ? "+%s  %s  %s" : "=%s  %s  %s", date, time,
               command);
  box_.AddString(entry);
  box_.SetText("");
}

void ScheduleList::RemoveEntry() {
  box_.DeleteString(box_.GetSelIndex());
}
