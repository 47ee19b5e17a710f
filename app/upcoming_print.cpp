#include "app/upcoming_print.h"

#include <algorithm>
#include <string>
#include <vector>

#include "app/event_app.h"
#include "app/settings_folder.h"
#include "fields/calendar_date.h"
#include "fields/field_readers.h"
#include "platform/window_system/controls.h"
#include "platform/window_system/desktop.h"
#include "platform/window_system/window.h"
#include "scheduler/upcoming.h"

namespace {

// No windows, no boxes: the settings are only read, on the machine's clock.
class NoDesktop : public Desktop {
 public:
  LocalMillis Now() override { return SystemLocalNow(); }
  DesktopCaps Capabilities() const override { return {}; }
  void OpenWindow(TWindow&) override {}
  void ShowWindow(TWindow&, int) override {}
  void CloseWindow(TWindow&) override {}
  void EnableWindow(TWindow&, bool) override {}
  void TimersChanged() override {}
  // Nobody answers a box here: it ends as its Cancel would, at once.
  void RunLoop(TWindow* dialog, const std::function<bool()>&) override {
    if (dialog) dialog->EndDialog(IDCANCEL);
  }
  void WakeLoops() override {}
  void Beep() override {}
};

}  // namespace

int PrintUpcoming(std::FILE* out, std::FILE* err) {
  NoDesktop desk;
  Platform platform(desk);
  platform.settingsDir = SettingsFolder();
  TEventApp app("Tolvarek", SW_HIDE, platform, nullptr);
  app.ReadOnly = true;
  app.ReadOptions();
  app.LoadList();
  // The window says so in a box; printing "nothing is armed" instead would hide it.
  if (std::string why = app.ProfileRefusal(kSettingsFile); !why.empty()) {
    std::fprintf(err, "tolvarek: cannot use the settings file %s: %s\n",
                 (app.GetWindowsDirectory() / kSettingsFile).c_str(), why.c_str());
    return 1;
  }
  UpcomingFrom from;
  from.command = app.GetPrivateProfileString("armed", "EventCommand", "", kSettingsFile);
  from.time = app.GetPrivateProfileString("armed", "EventTime", "", kSettingsFile);
  from.date = app.GetPrivateProfileString("armed", "EventDate", "", kSettingsFile);
  // One that does not fit was never armed, and --start would not arm it.
  if (!FitsCommand(from.command)) from.time.clear();
  from.today = app.DateText();
  from.now = app.ClockText().substr(0, 5);
  from.runList = app.RunList == 1 && app.RecycleList == 0;
  from.recycle = app.RecycleList == 1;
  from.year = ToCivil(app.LocalNow()).year;
  for (const std::string& line : UpcomingLines(Upcoming(app.Schedule().Entries(), from, 20)))
    std::fprintf(out, "%s\n", line.c_str());
  return 0;
}
