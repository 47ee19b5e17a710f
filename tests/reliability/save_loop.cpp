// Saves the list over and over, switching between two lists of 10 000
// entries, until it is killed. Used by the crash-consistency test.
// Usage: save_loop SETTINGS_DIR
#include <cstdio>

#include "app/event_app.h"
#include "platform/headless/scripted_desktop.h"
#include "platform/window_system/services.h"
#include "ui/event_dialog.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  ScriptedDesktop desk;
  desk.AlwaysAnswer("Tolvarek 1.0", IDOK);
  Platform platform(desk);
  platform.launcher = &desk;
  platform.settingsDir = argv[1];
  TEventApp app("Tolvarek", SW_SHOWNORMAL, platform, TEventDialog::Make);
  if (!app.Start()) return 3;
  TComboBox* box = static_cast<TEventDialog*>(app.MainWindow())->CommandBox;
  std::printf("ready\n");
  std::fflush(stdout);
  for (int round = 0;; ++round) {
    char prefix = round % 2 ? 'a' : 'b';
    while (box->GetCount() > 0) box->DeleteString(box->GetCount() - 1);
    std::vector<std::string> list;
    for (int i = 0; i < 10000; ++i) {
      char e[64];
      std::snprintf(e, sizeof e, "=01/01/27  00:00  %c-%05d", prefix, i);
      list.push_back(e);
    }
    box->Transfer(list);
    std::string error;
    if (!app.SaveShownList(&error)) {
      std::fprintf(stderr, "save failed: %s\n", error.c_str());
      return 4;
    }
  }
}
