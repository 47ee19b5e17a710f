// The services the program is written against: timers, boxes, beeps,
// program start, help, the profile functions over the INI store, the
// settings directory and the run-time library's date and clock texts.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/os/profile.h"
#include "platform/window_system/desktop.h"
#include "platform/window_system/timer_queue.h"
#include "platform/window_system/win_types.h"

class TWindow;
class TApplication;

// What the services run on. One is current at a time.
struct Platform {
  Desktop* desktop = nullptr;
  Launcher* launcher = nullptr;  // nullptr: the real one (GLib)
  TApplication* app = nullptr;
  TimerQueue timers;
  // Under the INI store and the log; nullptr: the real one.
  FileSystem* files = nullptr;
  ProfileStore profiles{&files};
  // Empty: from the environment (see GetWindowsDirectory).
  std::filesystem::path settingsDir;
  // What the tray says and which command of the main window its Close sends.
  std::string trayStatus;
  int trayCloseCommand = 0;
};

// Makes p current for its lifetime and restores the previous one after.
class PlatformScope {
 public:
  explicit PlatformScope(Platform& p);
  ~PlatformScope();
  PlatformScope(const PlatformScope&) = delete;
  PlatformScope& operator=(const PlatformScope&) = delete;

 private:
  Platform* previous_;
};

Platform& Sys();
bool HasPlatform();

// Timers: non-zero on success, 0 when none is to be had.
unsigned SetTimer(TWindow* w, unsigned id, unsigned periodMs);
bool KillTimer(TWindow* w, unsigned id);

// owner may be null; the owner is disabled while the box is open.
int MessageBox(TWindow* owner, const std::string& text, const std::string& caption, unsigned style);
void MessageBeep(unsigned kind);
void ShowWindow(TWindow* w, int cmd);
// A desktop notification that stays until dismissed, where the desktop has them.
void Notify(const std::string& summary, const std::string& body);
// The tray's tooltip: kept here and passed on to the desktop.
void SetTrayStatus(const std::string& tooltip);
const std::string& TrayStatus();
// The main window's command the tray's Close sends (0: none).
void SetTrayCloseCommand(int id);
int TrayCloseCommand();
void WinHelp(TWindow* w, const std::string& file, unsigned command, unsigned long data);

// What the desktop can do (see Desktop::Capabilities).
DesktopCaps DesktopCapabilities();
// The desktop's wall clock, local time.
LocalMillis LocalNow();
// Shows a text file read-only in a viewer window of the desktop's (see Desktop::ViewTextFile).
bool ViewTextFile(const std::filesystem::path& file);
// Whether files of ours may be written in dir: not in a folder that others can write.
bool MayWriteIn(const std::filesystem::path& dir);

// Starts a command line: above 32 on success, else the error code 0 to 32.
unsigned WinExec(const std::string& commandLine, int show);

// The settings directory: $TOLVAREK_HOME, else ConfigHome()/tolvarek,
// else ~/.config/tolvarek. Not created here.
std::filesystem::path GetWindowsDirectory();

// Profile functions over the file of that name in the settings directory.
int GetPrivateProfileInt(std::string_view section, std::string_view key, int def,
                         std::string_view file);
// Copies at most size - 1 characters and a NUL; returns the number copied.
size_t GetPrivateProfileString(std::string_view section, std::string_view key, std::string_view def,
                               char* buffer, size_t size, std::string_view file);
// The whole value, or def.
std::string GetPrivateProfileString(std::string_view section, std::string_view key,
                                    std::string_view def, std::string_view file);
bool WritePrivateProfileString(std::string_view section, std::string_view key,
                               std::string_view value, std::string_view file);
// Why the profile file of that name is refused in this run (it could not be
// read, or others could write it or its folder), or empty.
std::string ProfileRefusal(std::string_view file);

// The file system the current platform runs on.
FileSystem& Files();

// Reads file once at its start and holds the writes to it in memory until it
// ends, then writes the file once: N keys cost one parse and one write.
class ProfileBatch {
 public:
  explicit ProfileBatch(std::string_view file);
  ~ProfileBatch();
  ProfileBatch(const ProfileBatch&) = delete;
  ProfileBatch& operator=(const ProfileBatch&) = delete;
  // Writes now; false with the reason when the file could not be written.
  bool Commit(std::string* error = nullptr);

  // The profile functions on the batch's file, without finding it again for each key.
  const std::string_view* Get(std::string_view section, std::string_view key) const {
    return batch_->Get(section, key);
  }
  bool Set(std::string_view section, std::string_view key, std::string_view value) {
    return batch_->Set(section, key, value);
  }

 private:
  ProfileStore::Batch* batch_;
  bool done_ = false;
};

// The run-time library's texts, from the desktop's wall clock:
// today's date MM/DD/YY and the clock HH:MM:SS.
std::string DateText();
std::string ClockText();
