#include "ui/event_dialog.h"

#include <memory>

#include "call/event_call.h"
#include "call/recent_viewer.h"
#include "fields/entry_fields.h"
#include "platform/window_system/application.h"
#include "platform/window_system/services.h"
#include "scheduler/event_clock.h"
#include "scheduler/schedule_model.h"
#include "settings/settings.h"
#include "templates/control_ids.h"
#include "templates/dialog_templates.h"
#include "ui/main_clock_view.h"
#include "ui/schedule_list.h"

TEventDialog::TEventDialog(TApplication& app, Settings& settings, ScheduleModel& schedule)
    : TDialog(app, DialogResource(IdMainDialog)), settings_(settings), schedule_(schedule) {
  CommandBox = Control<TComboBox>(IdCommandBox);
  TimeEdit = Control<TEdit>(IdTimeEdit);
  DateEdit = Control<TEdit>(IdDateEdit);
  ClockTime = Control<TStatic>(IdClockTime);
  ClockDate = Control<TStatic>(IdClockDate);
  // Typing stops one short of each text length.
  CommandBox->SetTextLimit(80);
  TimeEdit->SetTextLimit(5);
  DateEdit->SetTextLimit(8);
  // Each feature is handed the controls it reads and the features it calls, nothing more.
  fields_ = std::make_unique<EntryFields>(
      app, EntryFields::Controls{*this, *CommandBox, *TimeEdit, *DateEdit});
  call_ = std::make_unique<EventCall>(
      app, settings_, CalledEvent{schedule_.Armed().EventCommand, schedule_.Armed().EventTime},
      *this);
  view_ = std::make_unique<MainClockView>(
      MainClockView::Controls{*this, *CommandBox, *TimeEdit, *DateEdit, *ClockTime, *ClockDate});
  clock_ = std::make_unique<EventClock>(app, settings_, schedule_, *view_, *call_);
  list_ = std::make_unique<ScheduleList>(settings_, schedule_, *this, *CommandBox, *fields_);

  OnCommand(IdStart, [this] { StartEvent(); });
  OnCommand(IdClose, [this] { CloseProgram(); });
  OnCommand(IdHelp, [this] { ShowHelp(); });
  SetHelpCommand(IdHelp);  // F1 opens Help as the button does
  OnCommand(IdOptions, [this] { EditOptions(); });
  OnCommand(IdUpcoming, [this] { ShowUpcoming(); });
  SetF5Command(IdUpcoming);
  OnCommand(IdRecent, [this] { ShowRecent(*GetApplication(), *call_); });
  SetF6Command(IdRecent);
  OnCommand(IdAdd, [this] { AddEntry(); });
  OnCommand(IdRemove, [this] { RemoveEntry(); });
  OnCommand(IDCANCEL, [this] { QuickClose(); });
  OnTimer([this](unsigned id) { TimerTick(id); });
}

TEventDialog::~TEventDialog() {
  WinHelp(this, kHelpFile, HELP_QUIT, 0);
  if (settings_.ActLog == 1) WriteLog("Tolvarek Terminated", nullptr);
}

AppWindow* TEventDialog::Make(TApplication& app, Settings& settings, ScheduleModel& schedule) {
  return new TEventDialog(app, settings, schedule);
}

void TEventDialog::SetupWindow() {
  TDialog::SetupWindow();
  list_->Load();

  std::string clock = ClockText();
  ClockTime->SetText(clock);
  TimeEdit->Insert(clock.substr(0, 5));
  std::string date = DateText();
  ClockDate->SetText(date);
  DateEdit->Insert(date);

  if (settings_.ActLog == 1) WriteLog("Tolvarek Initialized", nullptr);

  std::string notice = "NOT FOR USE WITH CRITICAL APPLICATIONS!!!\n";
  notice += "  See TOLVAREK.TXT or HELP for details.\n";
  notice += std::string("  ") + kMakerLine1 + "\n";
  notice += std::string("  ") + kMakerLine2;
  clock_->StartBeforeNotice();
  MessageBox(nullptr, notice, "Tolvarek 1.0", MB_OK | MB_ICONSTOP);

  // The tray's Close takes the Close button's path, questions and all.
  SetTrayCloseCommand(IdClose);
  clock_->StartAfterNotice();
}

void TEventDialog::CloseProgram() {
  call_->TellLogFull();
  CloseWindow();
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
