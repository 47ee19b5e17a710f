#include "settings/options_dialog.h"

#include <memory>

#include "app/event_app.h"
#include "platform/window_system/services.h"
#include "ui/dialog_templates.h"
#include "ui/event_dialog.h"

TOptionsDialog::TOptionsDialog(TWindow* parent) : TDialog(parent, DialogResource(102)) {
  PreEventBox = Control<TCheckBox>(500);
  PostEventBox = Control<TCheckBox>(501);
  UseSoundBox = Control<TCheckBox>(502);
  LogActivityBox = Control<TCheckBox>(504);
  IconizeBox = Control<TCheckBox>(505);
  FastButton = Control<TRadioButton>(600);
  SlowButton = Control<TRadioButton>(601);
  CallListYesButton = Control<TRadioButton>(602);
  CallListNoButton = Control<TRadioButton>(603);
  RecycleYesButton = Control<TRadioButton>(604);
  RecycleNoButton = Control<TRadioButton>(605);
  OnCommand(404, [this] { ShowAbout(); });
  OnCommand(401, [this] { CloseOptions(); });
  OnCommand(408, [this] { ViewLog(); });
}

TEventApp* TOptionsDialog::App() const {
  return static_cast<TEventApp*>(GetApplication());
}

void TOptionsDialog::SetupWindow() {
  TDialog::SetupWindow();
  TEventApp* app = App();
  PreEventBox->SetCheck(app->WarnPreEvent);
  PostEventBox->SetCheck(app->WarnPostEvent);
  UseSoundBox->SetCheck(app->UseSound);
  LogActivityBox->SetCheck(app->ActLog);
  IconizeBox->SetCheck(app->Iconize);
  (app->ClockFast == 1 ? FastButton : SlowButton)->SetCheck(1);
  (app->RunList == 1 ? CallListYesButton : CallListNoButton)->SetCheck(1);
  (app->RecycleList == 1 ? RecycleYesButton : RecycleNoButton)->SetCheck(1);
}

void TOptionsDialog::CloseOptions() {
  TEventApp* app = App();
  app->WarnPreEvent = static_cast<int16_t>(PreEventBox->GetCheck());
  app->WarnPostEvent = static_cast<int16_t>(PostEventBox->GetCheck());
  app->UseSound = static_cast<int16_t>(UseSoundBox->GetCheck());
  app->ActLog = static_cast<int16_t>(LogActivityBox->GetCheck());
  app->Iconize = static_cast<int16_t>(IconizeBox->GetCheck());
  app->ClockFast = FastButton->GetCheck() == 1 ? 1 : 0;
  app->RunList = CallListYesButton->GetCheck() == 1 ? 1 : 0;
  app->RecycleList = RecycleYesButton->GetCheck() == 1 ? 1 : 0;
  app->WriteOptions();
  EndDialog(IDCANCEL);
}

void TOptionsDialog::ShowAbout() {
  GetApplication()->ExecDialog(std::make_unique<TAboutDialog>(this));
}

void TOptionsDialog::ViewLog() {
  // Our own viewer, read-only; the timers run on while it is open.
  ViewTextFile(GetWindowsDirectory() / kLogFile);
}

TAboutDialog::TAboutDialog(TWindow* parent) : TDialog(parent, DialogResource(103)) {
  OnCommand(401, [this] { EndDialog(IDCANCEL); });
}
