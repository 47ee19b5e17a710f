// The operations the main window names, forwarded to the features that own
// their state.
#include <cstdio>
#include <cstring>

#include "call/event_call.h"
#include "fields/entry_fields.h"
#include "fields/recurrence.h"
#include "scheduler/event_clock.h"
#include "scheduler/schedule_model.h"
#include "settings/options_dialog.h"
#include "ui/event_dialog.h"
#include "ui/schedule_list.h"

int TEventDialog::ActivateTimer() {
  return clock_->ActivateTimer();
}

void TEventDialog::StartEvent() {
  clock_->StartEvent();
}

// Reached from the window's OnTimer handler. The id is passed on as it came, so telling one timer
// from another is left to the clock.
void TEventDialog::TimerTick(unsigned timerId) {
  clock_->TimerTick(timerId);
}

void TEventDialog::AdvanceEvent(AdvanceReason reason) {
  clock_->AdvanceEvent(reason);
}

int TEventDialog::LoadNextEvent(int index) {
  return clock_->LoadNextEvent(index);
}

void TEventDialog::CatchUp() {
  clock_->CatchUp();
}

void TEventDialog::SaveArmedEvent() {
  clock_->SaveArmedEvent();
}

void TEventDialog::ArmAtLaunch() {
  clock_->ArmAtLaunch();
}

void TEventDialog::ShowNothingArmed() {
  clock_->ShowNothingArmed();
}

void TEventDialog::PrepareForSleep(bool sleeping) {
  clock_->PrepareForSleep(sleeping);
}

void TEventDialog::WakeForEventChanged() {
  clock_->HoldWakeAlarm();
}

void TEventDialog::ArmOnRequest() {
  clock_->ArmOnRequest();
}

bool TEventDialog::LaunchArmed() const {
  return clock_->LaunchArmed();
}

int TEventDialog::SelectNextEvent(SelectMode mode) const {
  return clock_->SelectNextEvent(mode);
}

std::vector<UpcomingCall> TEventDialog::UpcomingCalls(size_t count) const {
  return clock_->UpcomingCalls(count);
}

void TEventDialog::ShowUpcoming() {
  clock_->ShowUpcoming();
}

// The list goes first so that the refresh works on the changed entries. It runs even when the list
// was full or a field was refused, since ScheduleList::AddEntry returns nothing that would tell.
void TEventDialog::AddEntry() {
  list_->AddEntry();
  clock_->RefreshUpcoming();
}

void TEventDialog::RemoveEntry() {
  list_->RemoveEntry();
  clock_->RefreshUpcoming();
}

void TEventDialog::AddListEntry(const std::string& entry) {
  list_->AddFromRequest(entry);
  clock_->RefreshUpcoming();
}

// An index at or past the end removes nothing: with 3 entries, index 3 fails the test in
// RemoveFromRequest. The refresh follows all the same.
void TEventDialog::RemoveListEntry(size_t index) {
  list_->RemoveFromRequest(index);
  clock_->RefreshUpcoming();
}

void TEventDialog::ArmTyped(const std::string& command, const std::string& time,
                            const std::string& date) {
  // Into the three fields, then Start, as the user would.
  CommandBox->SetText("");
  CommandBox->SetText(command);
  // Insert adds to what the field holds, so the old time has to go first; the date below is
  // treated alike.
  TimeEdit->DeleteLine();
  TimeEdit->Insert(time);
  DateEdit->DeleteLine();
  DateEdit->Insert(date);
  StartEvent();
}

bool TEventDialog::ListChanged() const {
  return list_->Changed();
}

void TEventDialog::ListSaved() {
  list_->Saved();
}

// Hands out the model's own vector, not a copy, so the reference shows whatever the model's
// entries are at the moment it is read.
const std::vector<std::string>& TEventDialog::ShownList() const {
  return schedule_.Entries();
}

bool TEventDialog::MayEndArmed() {
  return clock_->MayEndArmed();
}

// The dialog's result is the argument, so the dialog has returned before the clock is told.
void TEventDialog::EditOptions() {
  clock_->OptionsEdited(ExecOptionsDialog(this, settings_));
}

const char* TEventDialog::ReadCommand() {
  return fields_->ReadCommand();
}

const char* TEventDialog::ReadDate() {
  return fields_->ReadDate();
}

const char* TEventDialog::ReadTime() {
  return fields_->ReadTime();
}

// Expects the three buffers to be filled by ReadCommand, ReadTime and ReadDate beforehand, because
// the texts are armed here without another check.
void TEventDialog::LoadCheckedFields() {
  EntryFields& f = *fields_;
  // Every day, or a day a recurring date names: the list arms it for today.
  if (std::strcmp(f.DateBuffer, "00/00/00") == 0 || RecurrenceOf(f.DateBuffer))
    std::snprintf(f.DateBuffer, sizeof f.DateBuffer, "%s", DateText().c_str());
  // By now DateBuffer no longer holds 00/00/00 or a recurring date: either has been overwritten
  // with today's DateText(), so the event is armed for a single day.
  CurrentEvent& armed = schedule_.Armed();
  armed.Arm(f.CommandBuffer, f.TimeBuffer, f.DateBuffer);
  // Taken from the armed event, not from the buffer, so the field shows the date the event really
  // holds.
  f.ShowDate(armed.EventDate);
}

// Goes through the clock, which was handed the call feature when it was made, while ReportCall and
// WriteLog go to that feature directly.
void TEventDialog::CallEvent() {
  clock_->CallEvent();
}

void TEventDialog::ReportCall(unsigned result) {
  call_->ReportCall(result);
}

void TEventDialog::ReportProgramEnd(const ProgramEnd& end) {
  call_->ReportProgramEnd(end);
}

void TEventDialog::WriteLog(const char* message, const char* second) {
  call_->WriteLog(message, second);
}
