/*
 * Shows a command about to be called and counts down once a second until time runs out or the user
 * cancels. Ticks reach CountDown and the cancel commands reach CancelEvent; both set Canceled on
 * the call before they end the dialog. Both end it with IDCANCEL, so that flag, not the dialog's
 * result, tells the outcomes apart.
 */
#include "call/pending_dialog.h"

#include <cstdio>

#include "call/event_call.h"
#include "platform/window_system/services.h"
#include "templates/control_ids.h"
#include "templates/dialog_templates.h"

namespace {
// Shared by whichever countdown is open; there is never more than one.
int16_t PendingCount = 10;
}  // namespace

TPendingDialog::TPendingDialog(TWindow* parent, EventCall& call)
    : TDialog(parent, DialogResource(IdPendingDialog)), Call(call) {
  CommandText = Control<TStatic>(IdPendingCommand);
  SecondsText = Control<TStatic>(IdPendingSeconds);
  PendingCount = 10;
  OnCommand(IdPendingCancel, [this] { CancelEvent(); });
  // Escape and the close box mean cancel here, as the only button does.
  OnCommand(IDCANCEL, [this] { CancelEvent(); });
  OnTimer([this](unsigned id) { CountDown(id); });
}

TPendingDialog::~TPendingDialog() {
  KillTimer(this, CountTimerId);
}

void TPendingDialog::SetupWindow() {
  TDialog::SetupWindow();
  CountTimerId = SetTimer(this, kCountTimerId, 1000);
  if (CountTimerId == 0) EndDialog(IDCANCEL);
  CommandText->SetText(Call.Command());
  SecondsText->SetText("10");
}

void TPendingDialog::CountDown(unsigned timerId) {
  if (timerId != kCountTimerId) return;
  // old is the count before this tick: 10 shows 9, 1 shows 0, and the tick that finds 0 closes the
  // dialog as not cancelled.
  int16_t old = PendingCount--;
  if (old != 0) {
    char number[8];
    std::snprintf(number, sizeof number, "%i", PendingCount);
    SecondsText->SetText("");
    SecondsText->SetText(number);
    if (Call.Options().UseSound == 1) MessageBeep(0);
    return;
  }
  Call.Canceled = 0;
  PendingCount = 10;
  EndDialog(IDCANCEL);
}

void TPendingDialog::CancelEvent() {
  Call.Canceled = 1;
  PendingCount = 10;
  EndDialog(IDCANCEL);
}
