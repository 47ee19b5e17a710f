// A whole Tolvarek on the headless back end, with its own settings directory.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/event_app.h"
#include "platform/headless/scripted_desktop.h"
#include "platform/window_system/services.h"
#include "ui/event_dialog.h"

class TempDir {
 public:
  // A folder for sockets: a socket's path must fit its 108 bytes, so a long
  // TMPDIR gives way to /tmp.
  struct ForSockets {};
  TempDir();
  explicit TempDir(ForSockets);
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Sets (or, with nullptr, unsets) an environment variable for its lifetime.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_, old_;
  bool had_;
};

std::string ReadFile(const std::filesystem::path& p);
void WriteFile(const std::filesystem::path& p, const std::string& text);

// An application with no main window, for windows and services under test.
class BareApp : public TApplication {
 public:
  explicit BareApp(Platform& p) : TApplication("Tolvarek", SW_SHOWNORMAL, p) {}

 protected:
  TWindow* InitMainWindow() override { return nullptr; }
};

// A platform on a ScriptedDesktop and a fresh settings directory. The test
// calls the services as the program does, on that platform.
class PlatformTest : public ::testing::Test, public Services {
 protected:
  PlatformTest();
  ~PlatformTest() override;

  std::filesystem::path Ini() const { return dir.Path() / "Tolvarek.INI"; }
  std::filesystem::path Log() const { return dir.Path() / "TOLVAREK.LOG"; }
  // The log's records, each the lines after its header ("Log Entry -- ...").
  std::vector<std::vector<std::string>> LogRecords() const;
  // The first line of each record, joined by " | ".
  std::string LogMessages() const;

  TApplication* ServicesApp() const override { return &shell; }

  TempDir dir;
  ScriptedDesktop desk;
  Platform platform{desk};
  // What bare windows belong to.
  mutable BareApp shell{platform};
};

class AppTest : public PlatformTest {
 protected:
  ~AppTest() override;
  // Starts the program, answering the start-up notice; the main window is set up.
  TEventDialog& StartApp(int cmdShow = SW_SHOWNORMAL);
  TEventDialog& Main() const;
  // Ends the run the way the program's entry does: the application object goes.
  void EndApp() { app.reset(); }
  // Types the three fields and presses Start.
  void Arm(const std::string& command, const std::string& time, const std::string& date);
  // The option key lines for a settings file.
  static std::string Options(const std::string& lines) { return "[options]\n" + lines; }
  // A list section for a settings file: the entries as CmdList1, CmdList2, ...
  static std::string List(const std::vector<std::string>& entries);
  // Each program start so far: "MM/DD HH:MM:SS command", and to the minute "MM/DD HH:MM command".
  std::vector<std::string> Started() const;
  std::vector<std::string> StartedByMinute() const;

  std::unique_ptr<TEventApp> app;
};
