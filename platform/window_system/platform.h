// What a run of the program stands on. main (or a test) makes one, hands it to
// the TApplication, and every window reaches it through its application: the
// desktop (windows, boxes, the back end's loop), the clock, the file system
// under the INI store and the log, the launcher that starts programs, the
// alarm that wakes the machine, and the settings folder. A test hands in its own of each; nothing
// here is global.
#pragma once

#include <filesystem>
#include <string>

#include "platform/os/file_system.h"
#include "platform/os/local_time.h"
#include "platform/os/profile.h"
#include "platform/os/wake_alarm.h"
#include "platform/os/win_exec.h"
#include "platform/window_system/desktop.h"
#include "platform/window_system/timer_queue.h"

struct Platform {
  // The desktop is the clock too, until told otherwise; files and program
  // starts are the real ones.
  explicit Platform(Desktop& d) : desktop(&d), clock(&d) {}
  Platform(const Platform&) = delete;
  Platform& operator=(const Platform&) = delete;

  Desktop* desktop;
  Clock* clock;
  FileSystem* files = &RealFileSystem();
  Launcher* launcher = &SpawnLauncher();
  // None unless the program hands in the machine's (tests hand in their own).
  WakeAlarm* wakeAlarm = &NoWakeAlarm();
  // Where the settings file and the log live; app/settings_folder.h says where that is.
  std::filesystem::path settingsDir;

  // The run's own state below the features: the window timers, the INI
  // store's cache over files, what the tray says and which command of the
  // main window its Close sends.
  TimerQueue timers;
  ProfileStore profiles{&files};
  std::string trayStatus;
  int trayCloseCommand = 0;
};
