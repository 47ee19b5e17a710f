/*
 * Checks the text shown for each failure code, then starts real programs through SpawnLauncher and
 * looks at what the advisory, the log and the desktop get. Two clocks are at work: the desk's
 * clock is moved by the test and brings the armed minute, while the started program runs in real
 * time. The tests therefore advance the desk first and then poll for a marker file that the script
 * leaves.
 */
#include "call/call_report.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

#include "platform/os/local_time.h"
#include "templates/control_ids.h"
#include "tests/support/app_fixture.h"

namespace {

// Codes without a text of their own, such as 1 or 32, fall back to one pattern with the number in
// it. The texts are compared letter for letter.
TEST(CallFailureText, EveryCode) {
  struct Case {
    unsigned code;
    const char* text;
  } cases[] = {
      {0, "System was out of memory, executable file was corrupt, or relocations were invalid."},
      {1, "Error 1 Unkown Error."},
      {2, "File Not found."},
      {3, "Path Not Found."},
      {4, "Error 4 Unkown Error."},
      {5,
       "Attempt was made to dynamically link to a task, or there was a sharing or "
       "network-protection error."},
      {6, "Library required separate data segments for each task."},
      {7, "Error 7 Unkown Error."},
      {8, "There was insufficient memory to start the application."},
      {9, "Error 9 Unkown Error."},
      {10, "Windows version was incorrect."},
      {11,
       "Executable file was invalid. Either it was not a Windows application or there was an error "
       "in the .EXE image."},
      {12, "Application was designed for a different operating system."},
      {13, "Application was designed for MS-DOS 4.0."},
      {14, "Type of executable file was unknown."},
      {15,
       "Error 15 Attempt was made to load a real-mode application (developed for an earlier "
       "version of Windows)."},
      {16,
       "Attempt was made to load a second instance of an executable file containing multiple data "
       "segments that were not marked read-only."},
      {17, "Error 17 Unkown Error."},
      {18, "Error 18 Unkown Error."},
      {19,
       "Attempt was made to load a compressed executable file.  The file must be decompressed "
       "before it can be loaded."},
      {20,
       "Dynamic-link library (DLL) file was invalid.  One of the DLLs required to run this "
       "application was corrupt."},
      {21, "Application requires 32-bit extensions."},
      {22, "Error 22 Unkown Error."},
      {32, "Error 32 Unkown Error."},
  };
  for (const Case& c : cases) EXPECT_EQ(CallFailureText(c.code), c.text) << c.code;
}

// The programs are found on PATH, in bin, so that the commands fit their 79
// characters whatever the temporary folder's path.
class RealStartTest : public AppTest {
 protected:
  void SetUp() override {
    platform.launcher = &SpawnLauncher();  // the real program start
    WriteFile(Ini(), Options("WarnPreEvent=0\nActLog=1\n"));
    std::filesystem::create_directory(bin);
    // The bin folder goes in front, and the old PATH stays behind it because the scripts need
    // programs such as dirname and mv. An unset PATH is null, which must not be made into a
    // string.
    path.emplace("PATH",
                 (bin.string() + ":" + (std::getenv("PATH") ? std::getenv("PATH") : "")).c_str());
  }
  // Can use dir in its initializer because the base class's members are built first.
  std::filesystem::path bin = dir.Path() / "bin";
  // Optional, so that the variable is changed in SetUp, once bin is known, and not on
  // construction.
  std::optional<ScopedEnv> path;
};

TEST_F(RealStartTest, ArmedScriptRunsAndMissingProgramsAreNamed) {
  // The space in the name makes the quotes in the armed command matter: it must split into the
  // program and one argument, marker.
  auto script = bin / "touch me.sh";
  auto marker = bin / "marker";
  WriteFile(script, "#!/bin/sh\ncd \"$(dirname \"$0\")\" && echo ran > \"$1\"\n");
  // The owner's execute permission is what the other script, written next, lacks; that one is
  // expected to fail with code 5.
  std::filesystem::permissions(script, std::filesystem::perms::owner_all);
  WriteFile(bin / "tolvarek-not-executable", "#!/bin/sh\n");
  std::string details;
  // The text is copied out while the dialog is up, since its controls cannot be read after it has
  // closed.
  desk.After(IdAdvisoryDialog, 1,
             [&](TWindow& w) { details = w.Control<TStatic>(IdAdvisoryDetails)->GetText(); });
  StartApp();
  Arm("'touch me.sh' marker", "09:01", "");
  desk.AdvanceTo(FromCivil(2026, 12, 22, 9, 2));
  // Waits up to 3 seconds of real time (300 times 10 ms) and stops as soon as the marker is there.
  for (int i = 0; i < 300 && !std::filesystem::exists(marker); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(ReadFile(marker), "ran\n");
  EXPECT_NE(details.find("- Called at : 09:01"), std::string::npos) << details;

  struct Case {
    std::string command;
    std::string text;
  } cases[] = {{"tolvarek-no-such-program", "File Not found."},
               {"/no/such/folder/program", "Path Not Found."},
               {"tolvarek-not-executable", CallFailureText(5)}};
  // The desk stands at 09:02 by now, so the first case is armed for 09:03 and the clock taken to
  // 09:04. The next is armed for 09:04 with the clock at exactly 09:04:00 and still has to be
  // called before 09:05.
  int minute = 3;
  for (const Case& c : cases) {
    std::string shown;
    desk.After(IdAdvisoryDialog, 1,
               [&](TWindow& w) { shown = w.Control<TStatic>(IdAdvisoryDetails)->GetText(); });
    // Five characters and the closing null, enough while the minute has two digits.
    char time[6];
    std::snprintf(time, sizeof time, "09:%02d", minute);
    Arm(c.command, time, "");
    desk.AdvanceTo(FromCivil(2026, 12, 22, 9, minute + 1));
    EXPECT_EQ(shown, c.text) << c.command;
    EXPECT_EQ(LogRecords().back(),
              (std::vector<std::string>{"Call Failed - " + c.command, c.text}));
    ++minute;
  }
}

TEST_F(RealStartTest, IconizeHandsTheStartedProgramsSessionToTheDesktop) {
  auto script = bin / "pid.sh";
  // The script writes pid.new and renames it, so once this name exists the whole number is in it
  // and the wait cannot end on an empty file.
  auto marker = bin / "pid";
  // The shell is the started program itself: its pid is the one started.
  WriteFile(script,
            "#!/bin/sh\ncd \"$(dirname \"$0\")\"\necho $$ > \"$1.new\"\nmv \"$1.new\" \"$1\"\n");
  std::filesystem::permissions(script, std::filesystem::perms::owner_all);
  struct Case {
    const char* name;
    int iconize;
    bool canStartMinimized;
    bool told;
  } cases[] = {{"iconize on", 1, true, true},
               {"iconize off", 0, true, false},
               {"iconize 2", 2, true, false},
               {"desktop cannot", 1, false, false}};
  for (const Case& c : cases) {
    WriteFile(
        Ini(),
        Options("WarnPreEvent=0\nWarnPostEvent=0\nIconize=" + std::to_string(c.iconize) + "\n"));
    // A marker left by the case before would end the wait at once with the wrong pid.
    std::filesystem::remove(marker);
    desk.MinimizedSessions.clear();
    desk.Caps.startMinimized = c.canStartMinimized;
    desk.SetNow(2026, 12, 22, 9, 0, 0);
    StartApp();
    Arm("pid.sh pid", "09:01", "");
    desk.AdvanceTo(FromCivil(2026, 12, 22, 9, 2));
    for (int i = 0; i < 500 && !std::filesystem::exists(marker); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    int pid = std::atoi(ReadFile(marker).c_str());
    // An empty text gives 0, so a script that never ran stops the test here.
    ASSERT_GT(pid, 0) << c.name;
    // The pid serves as the session's number, which holds when the started program leads a session
    // of its own. Only an Iconize of exactly 1, on a desktop that can do it, is told.
    if (c.told)
      EXPECT_EQ(desk.MinimizedSessions, std::vector<int>{pid}) << c.name;
    else
      EXPECT_TRUE(desk.MinimizedSessions.empty()) << c.name;
    EndApp();
  }
}

}  // namespace
