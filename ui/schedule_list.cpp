// Add and Remove: schedule entries built from the three fields.
#include "ui/schedule_list.h"

#include <cstdio>
#include <cstring>
#include <iterator>
#include <utility>

#include "fields/entry_fields.h"
#include "fields/recurrence.h"
#include "platform/text/utf8_text.h"
#include "platform/window_system/services.h"
#include "platform/window_system/window.h"
#include "scheduler/schedule_model.h"
#include "settings/settings.h"

void ScheduleList::Load() {
  // The box draws the schedule's own entries: none is copied to show it.
  box_.ShowItems(this);
  Saved();
}

const std::vector<std::string>& ScheduleList::Items() const {
  return model_.Entries();
}

uint64_t ScheduleList::Revision() const {
  return model_.Revision();
}

void ScheduleList::KeepSaved() {
  if (!asSaved_ && model_.Revision() == savedRevision_) asSaved_ = model_.Entries();
}

int ScheduleList::Insert(std::string_view text) {
  KeepSaved();
  return model_.AddEntry(text);
}

void ScheduleList::Erase(int index) {
  KeepSaved();
  model_.RemoveEntry(index);
}

void ScheduleList::Append(std::vector<std::string> items) {
  KeepSaved();
  std::vector<std::string> all = model_.Entries();
  all.insert(all.end(), std::make_move_iterator(items.begin()),
             std::make_move_iterator(items.end()));
  model_.SetEntries(std::move(all));
}

bool ScheduleList::Changed() const {
  if (model_.Revision() == savedRevision_) return false;
  // Changed past us, with nothing kept to compare: counted as changed, so the exit asks.
  return !asSaved_ || model_.Entries() != *asSaved_;
}

void ScheduleList::Saved() {
  savedRevision_ = model_.Revision();
  asSaved_.reset();
}

std::string ListFullText(unsigned limit) {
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
  return text;
}

void ScheduleList::AddEntry() {
  // The settings file keeps MaxList entries; one more would be dropped unseen at exit.
  unsigned limit = settings_.MaxList;
  if (static_cast<unsigned>(model_.Count()) >= limit) {
    owner_.MessageBox(&owner_, ListFullText(limit), "List Full", MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  const char* date = fields_.ReadDate();
  if (!date) return;
  const char* time = fields_.ReadTime();
  if (!time) return;
  const char* command = fields_.ReadCommand();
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

void ScheduleList::AddFromRequest(const std::string& entry) {
  // What the user is typing in the box stays there.
  box_.AddString(entry);
}

void ScheduleList::RemoveFromRequest(size_t index) {
  if (index < static_cast<size_t>(model_.Count())) box_.DeleteString(static_cast<int>(index));
}
