#include "settings/options_dialog.h"

#include <filesystem>
#include <memory>
#include <string>

#include "platform/window_system/application.h"
#include "platform/window_system/services.h"
#include "settings/settings.h"
#include "templates/control_ids.h"
#include "templates/dialog_templates.h"

namespace {
constexpr const char* kCannotIconizeTip =
    "Programs cannot be started minimized here:\n"
    "on Wayland and in a terminal no program\n"
    "may minimize another's windows.";
}  // namespace

TOptionsDialog::TOptionsDialog(TWindow* parent, Settings& settings)
    : TDialog(parent, DialogResource(IdOptionsDialog)), settings_(settings) {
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

void TOptionsDialog::SetupWindow() {
  TDialog::SetupWindow();
  PreEventBox->SetCheck(settings_.WarnPreEvent);
  PostEventBox->SetCheck(settings_.WarnPostEvent);
  UseSoundBox->SetCheck(settings_.UseSound);
  LogActivityBox->SetCheck(settings_.ActLog);
  IconizeBox->SetCheck(settings_.Iconize);
  // The setting is kept as it is; it only cannot act here.
  if (!DesktopCapabilities().startMinimized) {
    IconizeBox->Enable(false);
    IconizeBox->SetTip(kCannotIconizeTip);
  }
  (settings_.ClockFast == 1 ? FastButton : SlowButton)->SetCheck(1);
  (settings_.RunList == 1 ? CallListYesButton : CallListNoButton)->SetCheck(1);
  (settings_.RecycleList == 1 ? RecycleYesButton : RecycleNoButton)->SetCheck(1);
}

void TOptionsDialog::CloseOptions() {
  settings_.WarnPreEvent = static_cast<int16_t>(PreEventBox->GetCheck());
  settings_.WarnPostEvent = static_cast<int16_t>(PostEventBox->GetCheck());
  settings_.UseSound = static_cast<int16_t>(UseSoundBox->GetCheck());
  settings_.ActLog = static_cast<int16_t>(LogActivityBox->GetCheck());
  settings_.Iconize = static_cast<int16_t>(IconizeBox->GetCheck());
  settings_.ClockFast = FastButton->GetCheck() == 1 ? 1 : 0;
  settings_.RunList = CallListYesButton->GetCheck() == 1 ? 1 : 0;
  settings_.RecycleList = RecycleYesButton->GetCheck() == 1 ? 1 : 0;
  WriteOptions(*this, settings_);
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

bool ExecOptionsDialog(TWindow* owner, Settings& settings) {
  int16_t paceWas = settings.ClockFast;
  owner->GetApplication()->ExecDialog(std::make_unique<TOptionsDialog>(owner, settings));
  return settings.ClockFast != paceWas;
}

TAboutDialog::TAboutDialog(TWindow* parent) : TDialog(parent, DialogResource(IdAboutDialog)) {
  OnCommand(IdClose, [this] { EndDialog(IDCANCEL); });
}
