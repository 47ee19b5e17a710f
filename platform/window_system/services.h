// The services the program is written against: timers, boxes, beeps, program
// start, help, the profile functions over the INI store, the settings
// directory and the run-time library's date and clock texts.
//
// They run on the platform the application was given. Windows and the
// application have them as members (both derive from Services), so the code
// calls them by their own names, SetTimer(this, ...) or DateText(), and each
// call reaches the platform through the caller's application. No global.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/window_system/platform.h"
#include "platform/window_system/win_types.h"

class TWindow;
class TApplication;

class Services {
 public:
  // The platform of the caller's application; throws for a window that has none.
  Platform& GetPlatform() const;

  // Timers: non-zero on success, 0 when none is to be had.
  unsigned SetTimer(TWindow* w, unsigned id, unsigned periodMs) const;
  bool KillTimer(TWindow* w, unsigned id) const;

  // owner may be null; the owner is disabled while the box is open.
  int MessageBox(TWindow* owner, const std::string& text, const std::string& caption,
                 unsigned style) const;
  void MessageBeep(unsigned kind) const;
  void ShowWindow(TWindow* w, int cmd) const;
  // A desktop notification that stays until dismissed, where the desktop has them.
  // output: the program's output file, which the notice offers to show; empty for none.
  void Notify(const std::string& summary, const std::string& body,
              const std::filesystem::path& output = {}) const;
  // The tray's tooltip: kept in the platform and passed on to the desktop.
  void SetTrayStatus(const std::string& tooltip) const;
  const std::string& TrayStatus() const;
  // The main window's command the tray's Close sends (0: none).
  void SetTrayCloseCommand(int id) const;
  int TrayCloseCommand() const;
  void WinHelp(TWindow* w, const std::string& file, unsigned command, unsigned long data) const;

  // What the desktop can do (see Desktop::Capabilities).
  DesktopCaps DesktopCapabilities() const;
  // The platform's wall clock, local time.
  LocalMillis LocalNow() const;
  // Shows a text file read-only in a viewer window of ours (see viewer_window.h).
  bool ViewTextFile(const std::filesystem::path& file) const;
  // Whether files of ours may be written in dir: not in a folder that others can write.
  bool MayWriteIn(const std::filesystem::path& dir) const;

  // Starts a command line: above 32 on success, else the error code 0 to 32.
  // output: the file its standard output and error go to; empty for none.
  unsigned WinExec(const std::string& commandLine, int show,
                   const std::filesystem::path& output = {}) const;

  // The settings directory the platform was given. Not created here.
  std::filesystem::path GetWindowsDirectory() const;

  // Profile functions over the file of that name in the settings directory.
  int GetPrivateProfileInt(std::string_view section, std::string_view key, int def,
                           std::string_view file) const;
  // Copies at most size - 1 characters and a NUL; returns the number copied.
  size_t GetPrivateProfileString(std::string_view section, std::string_view key,
                                 std::string_view def, char* buffer, size_t size,
                                 std::string_view file) const;
  // The whole value, or def.
  std::string GetPrivateProfileString(std::string_view section, std::string_view key,
                                      std::string_view def, std::string_view file) const;
  bool WritePrivateProfileString(std::string_view section, std::string_view key,
                                 std::string_view value, std::string_view file) const;
  // Why the profile file of that name is refused in this run (it could not be
  // read, or others could write it or its folder), or empty.
  std::string ProfileRefusal(std::string_view file) const;
  // Why a file of ours (the log) may not be used, on the settings file's
  // rules: another user's, or others could write it, its folder or a link's
  // target; empty when it may.
  std::string FileRefusal(const std::filesystem::path& file) const;

  // The file system the platform runs on.
  FileSystem& Files() const;

  // The run-time library's texts, from the platform's wall clock:
  // today's date MM/DD/YY and the clock HH:MM:SS.
  std::string DateText() const;
  std::string ClockText() const;

 protected:
  Services() = default;
  ~Services() = default;
  // The application these run for; null for a window made without one.
  virtual TApplication* ServicesApp() const = 0;
};

// Reads file once at its start and holds the writes to it in memory until it
// ends, then writes the file once: N keys cost one parse and one write.
class ProfileBatch {
 public:
  ProfileBatch(const Services& on, std::string_view file);
  ~ProfileBatch();
  ProfileBatch(const ProfileBatch&) = delete;
  ProfileBatch& operator=(const ProfileBatch&) = delete;
  // Writes now; false with the reason when the file could not be written.
  bool Commit(std::string* error = nullptr);

  // The profile functions on the batch's file, without finding it again for each key.
  const std::string_view* Get(std::string_view section, std::string_view key) const {
    return batch_->Get(section, key);
  }
  std::vector<std::pair<std::string_view, std::string_view>> Pairs(std::string_view section) const {
    return batch_->Pairs(section);
  }
  bool Set(std::string_view section, std::string_view key, std::string_view value) {
    return batch_->Set(section, key, value);
  }

 private:
  ProfileStore& store_;
  ProfileStore::Batch* batch_;
  bool done_ = false;
};

// Today's date MM/DD/YY and the clock HH:MM:SS at t.
std::string DateTextAt(LocalMillis t);
std::string ClockTextAt(LocalMillis t);
