#include "settings/options_dialog.h"

#include <filesystem>
#include <memory>
#include <string>

#include "app/event_app.h"
#include "platform/window_system/services.h"
#include "templates/control_ids.h"
#include "templates/dialog_templates.h"

namespace {
constexpr const char* kCannotIconizeTip =
    "Programs cannot be started minimized here:\n"
    "on Wayland and in a terminal no program\n"
    "may minimize another's windows.";
}  // namespace

TOptionsDialog::TOptionsDialog(TWindow* parent) : TDialog(parent, DialogResource(IdOptionsDialog)) {
  PreEventBox = Control<TCheckBox>(IdPreEvent);
  PostEventBox = Control<TCheckBox>(IdPostEvent);
  UseSoundBox = Control<TCheckBox>(IdUseSound);
  LogActivityBox = Control<TCheckBox>(IdLogActivity);
  IconizeBox = Control<TCheckBox>(IdIconize);
  FastButton = Control<TRadioButton>(IdClockFast);
  SlowButton = Control<TRadioButton>(IdClockSlow);
  CallListYesButton = Control<TRadioButton>(IdCallListYes);
  CallListNoButton = Control<TRadioButton>(IdCallListNo);
  RecycleYesButton = Control<TRadioButton>(IdRecycleYes);
  RecycleNoButton = Control<TRadioButton>(IdRecycleNo);
  OnCommand(IdAbout, [this] { ShowAbout(); });
  OnCommand(IdClose, [this] { CloseOptions(); });
  OnCommand(IdViewLog, [this] { ViewLog(); });
}

TEventApp* TOptionsDialog::App() const {
  return static_cast<TEventApp*>(GetApplication());
}

void TOptionsDialog::SetupWindow() {
  TDialog::SetupWindow();
  TEventApp* app = App();
  PreEventBox->SetCheck(app->Options().WarnPreEvent);
  PostEventBox->SetCheck(app->Options().WarnPostEvent);
  UseSoundBox->SetCheck(app->Options().UseSound);
  LogActivityBox->SetCheck(app->Options().ActLog);
  IconizeBox->SetCheck(app->Options().Iconize);
  // The setting is kept as it is; it only cannot act here.
  if (!DesktopCapabilities().startMinimized) {
    IconizeBox->Enable(false);
    IconizeBox->SetTip(kCannotIconizeTip);
  }
  (app->Options().ClockFast == 1 ? FastButton : SlowButton)->SetCheck(1);
  (app->Options().RunList == 1 ? CallListYesButton : CallListNoButton)->SetCheck(1);
  (app->Options().RecycleList == 1 ? RecycleYesButton : RecycleNoButton)->SetCheck(1);
}

void TOptionsDialog::CloseOptions() {
  TEventApp* app = App();
  app->Options().WarnPreEvent = static_cast<int16_t>(PreEventBox->GetCheck());
  app->Options().WarnPostEvent = static_cast<int16_t>(PostEventBox->GetCheck());
  app->Options().UseSound = static_cast<int16_t>(UseSoundBox->GetCheck());
  app->Options().ActLog = static_cast<int16_t>(LogActivityBox->GetCheck());
  app->Options().Iconize = static_cast<int16_t>(IconizeBox->GetCheck());
  app->Options().ClockFast = FastButton->GetCheck() == 1 ? 1 : 0;
  app->Options().RunList = CallListYesButton->GetCheck() == 1 ? 1 : 0;
  app->Options().RecycleList = RecycleYesButton->GetCheck() == 1 ? 1 : 0;
  app->WriteOptions();
  EndDialog(IDCANCEL);
}

void TOptionsDialog::ShowAbout() {
  GetApplication()->ExecDialog(std::make_unique<TAboutDialog>(this));
}

void TOptionsDialog::ViewLog() {
  // Our own viewer, read-only; the timers run on while it is open. Another
  // user's file under the log's name is not ours to show.
  const std::filesystem::path log = GetWindowsDirectory() / kLogFile;
  if (std::string why = FileRefusal(log); !why.empty()) {
    MessageBox(this,
               std::string("Tolvarek does not show its log ") + kLogFile + " (" + log.string() +
                   "):\n" + why + ".",
               "Log Not Shown", MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  ViewTextFile(log);
}

bool ExecOptionsDialog(TWindow* owner) {
  auto* app = static_cast<TEventApp*>(owner->GetApplication());
  int16_t paceWas = app->Options().ClockFast;
  app->ExecDialog(std::make_unique<TOptionsDialog>(owner));
  return app->Options().ClockFast != paceWas;
}

TAboutDialog::TAboutDialog(TWindow* parent) : TDialog(parent, DialogResource(IdAboutDialog)) {
  OnCommand(IdClose, [this] { EndDialog(IDCANCEL); });
}
