#include "call/advisory_dialog.h"

#include "platform/window_system/services.h"
#include "templates/control_ids.h"
#include "templates/dialog_templates.h"

namespace {
// Shared by the advisory that is open; there is never more than one.
int16_t AdvisoryCount = 10;
}  // namespace

TAdvisoryDialog::TAdvisoryDialog(TWindow* parent, const char* summary, const char* details)
    : TDialog(parent, DialogResource(IdAdvisoryDialog)), Summary(summary), Details(details) {
  SummaryText = Control<TStatic>(IdAdvisorySummary);
  DetailsText = Control<TStatic>(IdAdvisoryDetails);
  AdvisoryCount = 10;
  // Continue, Escape and the close box: every advisory starts its count from 10.
  OnCommand(IDCANCEL, [this] {
    AdvisoryCount = 10;
    EndDialog(IDCANCEL);
  });
  OnTimer([this](unsigned id) { CountDown(id); });
}

TAdvisoryDialog::~TAdvisoryDialog() {
  KillTimer(this, CountTimerId);
}

void TAdvisoryDialog::SetupWindow() {
  TDialog::SetupWindow();
  CountTimerId = SetTimer(this, kCountTimerId, 1000);
  if (CountTimerId == 0) EndDialog(IDCANCEL);
  SummaryText->SetText(Summary);
  DetailsText->SetText(Details);
}

void TAdvisoryDialog::CountDown(unsigned timerId) {
  if (timerId != kCountTimerId) return;
  int16_t old = AdvisoryCount--;
  if (old == 0) {
    AdvisoryCount = 10;
    EndDialog(IDCANCEL);
  }
}
