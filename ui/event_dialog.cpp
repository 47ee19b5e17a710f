#include "ui/event_dialog.h"

#include <cstdio>
#include <memory>
#include <optional>

#include "app/event_app.h"
#include "call/event_call.h"
#include "fields/calendar_date.h"
#include "fields/entry_fields.h"
#include "fields/field_readers.h"
#include "platform/os/local_time.h"
#include "platform/window_system/services.h"
#include "scheduler/event_clock.h"
#include "scheduler/event_moment.h"
#include "scheduler/tray_status.h"
#include "settings/options_dialog.h"
#include "ui/control_ids.h"
#include "ui/dialog_templates.h"

TEventDialog::TEventDialog(TEventApp& app)
    : TDialog(app, DialogResource(IdMainDialog)),
      clock_(std::make_unique<EventClock>(*this)),
      fields_(std::make_unique<EntryFields>(*this)),
      call_(std::make_unique<EventCall>(*this)) {
  CommandBox = Control<TComboBox>(IdCommandBox);
  TimeEdit = Control<TEdit>(IdTimeEdit);
  DateEdit = Control<TEdit>(IdDateEdit);
  ClockTime = Control<TStatic>(IdClockTime);
  ClockDate = Control<TStatic>(IdClockDate);
  // Typing stops one short of each text length.
  CommandBox->SetTextLimit(80);
  TimeEdit->SetTextLimit(5);
  DateEdit->SetTextLimit(8);

  OnCommand(IdStart, [this] { StartEvent(); });
  OnCommand(IdClose, [this] { CloseProgram(); });
  OnCommand(IdHelp, [this] { ShowHelp(); });
  SetHelpCommand(IdHelp);  // F1 opens Help as the button does
  OnCommand(IdOptions, [this] { EditOptions(); });
  OnCommand(IdUpcoming, [this] { ShowUpcoming(); });
  SetF5Command(IdUpcoming);
  OnCommand(IdAdd, [this] { AddEntry(); });
  OnCommand(IdRemove, [this] { RemoveEntry(); });
  OnCommand(IDCANCEL, [this] { QuickClose(); });
  OnTimer([this](unsigned id) { TimerTick(id); });
  // Whatever changes the armed event, the tray and the [armed] section hear of it.
  app.Changed = [this] { SaveArmedEvent(); };
}

TEventDialog::~TEventDialog() {
  App()->Changed = nullptr;
  WinHelp(this, kHelpFile, HELP_QUIT, 0);
  if (App()->ActLog == 1) WriteLog("Tolvarek Terminated", nullptr);
}

TEventApp* TEventDialog::App() const {
  return static_cast<TEventApp*>(GetApplication());
}

void TEventDialog::SetupWindow() {
  TDialog::SetupWindow();
  if (App()->ListData) CommandBox->Transfer(*App()->ListData);
  ListAsSaved = CommandBox->Items();

  std::string clock = ClockText();
  ClockTime->SetText(clock);
  TimeEdit->Insert(clock.substr(0, 5));
  std::string date = DateText();
  ClockDate->SetText(date);
  DateEdit->Insert(date);

  if (App()->ActLog == 1) WriteLog("Tolvarek Initialized", nullptr);

  std::string notice = "NOT FOR USE WITH CRITICAL APPLICATIONS!!!\n";
  notice += "  See TOLVAREK.TXT or HELP for details.\n";
  notice += std::string("  ") + kMakerLine1 + "\n";
  notice += std::string("  ") + kMakerLine2;
  // Started to arm at once: the timer runs while the notice is up, and the
  // first tick arms.
  if (App()->LaunchStart) {
    clock_->PendingLaunch = true;
    ActivateTimer();
  }
  MessageBox(nullptr, notice, "Tolvarek 1.0", MB_OK | MB_ICONSTOP);

  // The tray's Close takes the Close button's path, questions and all.
  SetTrayCloseCommand(IdClose);
  ShowArmedInTray(*this);
  if (clock_->PendingLaunch) ArmAtLaunch();
  if (!App()->LaunchStart || clock_->TimerId == 0) ActivateTimer();
}

void TEventDialog::CloseProgram() {
  if (call_->LogFull == 1) {
    char text[81];
    std::snprintf(text, sizeof text, "Your log file has exceeded %u K Bytes",
                  static_cast<unsigned>(App()->MaxLog) / 1000u);
    MessageBox(this, text, "Log Size", MB_OK | MB_ICONINFORMATION);
  }
  CloseWindow();
}

bool TEventDialog::ListChanged() const {
  return CommandBox->Items() != ListAsSaved;
}

bool TEventDialog::MayEndArmed() {
  // Nothing is called once Tolvarek has ended: one stray key must not cost the event.
  TEventApp* app = App();
  std::string text;
  if (app->EventTime[0] != '\0') {
    text = std::string("End Tolvarek although ") + app->EventCommand + " is armed for " +
           app->EventTime + " " + app->EventDate + "?";
  } else if (app->RecycleList == 1 && clock_->TimerId != 0 &&
             CommandBox->GetText() == kWaitingText) {
    int i = SelectNextEvent(LaterDayOrEveryDay);
    const std::string* entry = i == -1 ? nullptr : CommandBox->Item(i);
    if (!entry || entry->size() < 18) return true;
    std::string date = entry->substr(1, 8);
    if (date == "00/00/00")
      if (std::optional<long> today = CalendarDay(DateText(), CurrentYear()))
        date = DateTextOf(DayAfter(*today));
    text = "End Tolvarek although Recycle List waits for the day change to arm " +
           entry->substr(18) + " for " + entry->substr(11, 5) + " " + date + "?";
  } else {
    return true;
  }
  text += "\nNothing is called while Tolvarek is not running.";
  return MessageBox(this, text, "Event Armed", MB_YESNO | MB_ICONQUESTION) == IDYES;
}

void TEventDialog::QuickClose() {
  if (!MayEndArmed()) return;
  // Escape and the close box end at once, but not at the cost of entries
  // added or removed since the list was loaded or saved: then the exit question.
  if (ListChanged())
    CloseWindow();
  else
    ShutDownWindow();
}

void TEventDialog::ShowHelp() {
  WinHelp(this, kHelpFile, HELP_INDEX, 0);
}

void TEventDialog::EditOptions() {
  int16_t clockWas = App()->ClockFast;
  GetApplication()->ExecDialog(std::make_unique<TOptionsDialog>(this));
  if (App()->ClockFast != clockWas) {
    ActivateTimer();
    // Redraws the clock in its new form at once; id 0 is not the event timer's.
    if (const TimerResponse& tick = FindTimerResponse()) tick(0);
  }
  if (App()->RecycleList == 1 && SelectNextEvent(FirstEveryDay) == -1)
    MessageBox(this, "You have selected Recycle List with no recyclable items in list.", "WARNING",
               MB_OK | MB_ICONEXCLAMATION);
}

int TEventDialog::CurrentYear() const {
  return ToCivil(LocalNow()).year;
}

std::optional<EventMoment> TEventDialog::MomentOf(std::string_view date,
                                                  std::string_view time) const {
  return ::MomentOf(date, time, CurrentYear());
}
