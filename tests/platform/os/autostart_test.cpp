/*
 * Tests switching the program's start at login on and off, which is done by writing or removing a
 * desktop entry in the autostart folder. The fixture points XDG_CONFIG_HOME at a temporary folder,
 * so the tests work on real files without touching the user's own. The later tests check the
 * entry's text alone, without the fixture, and one of them hands it to a real launcher. No state
 * is kept besides the file: each query goes back to the disk and the environment.
 */
#include "platform/os/autostart.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "app/settings_folder.h"
#include "tests/support/app_fixture.h"

namespace {

class AutostartTest : public ::testing::Test {
 protected:
  std::filesystem::path Entry() const { return dir.Path() / "autostart" / "tolvarek.desktop"; }
  TempDir dir;
  // Declared after dir because it needs its path; members are built in the order they are
  // declared.
  ScopedEnv config{"XDG_CONFIG_HOME", dir.Path().c_str()};
};

// The value of key in text, or "" when it has none.
std::string Value(const std::string& text, const std::string& key) {
  // The leading line end makes the key match only at the start of a line, so "Exec" is not found
  // inside "TryExec=". It also means that a key on the very first line is not found.
  size_t at = text.find("\n" + key + "=");
  if (at == std::string::npos) return "";
  // Skips the line end, the key and the equals sign.
  at += key.size() + 2;
  // For a last line without a line end, find gives npos and substr simply stops at the end of the
  // text.
  return text.substr(at, text.find('\n', at) - at);
}

TEST_F(AutostartTest, OnWritesTheEntryOffRemovesItAndTheFileIsTheState) {
  EXPECT_EQ(AutostartEntryPath(), Entry());
  EXPECT_FALSE(AutostartEnabled());
  std::string error;
  ASSERT_TRUE(SetAutostart(true, &error)) << error;
  EXPECT_TRUE(AutostartEnabled());
  std::string text = ReadFile(Entry());
  EXPECT_EQ(text.rfind("[Desktop Entry]\n", 0), 0u) << text;
  EXPECT_NE(text.find("\nType=Application\n"), std::string::npos);
  size_t exec = text.find("\nExec=");
  ASSERT_NE(exec, std::string::npos);
  // "\nExec=" is 6 characters long. The search for the line's end starts one further on, or it
  // would find the line end that begins the match.
  std::string line = text.substr(exec + 6, text.find('\n', exec + 1) - exec - 6);
  EXPECT_EQ(line.substr(line.size() - 8), " --start") << line;
  EXPECT_EQ(line[0], '/') << "the running program by its full path: " << line;

  // Switched off by hand in the file: read from the file, so off at once.
  WriteFile(Entry(), text + "Hidden=true\n");
  // The file still exists here, so its presence alone does not mean on; a Hidden=true line turns
  // the entry off.
  EXPECT_FALSE(AutostartEnabled());
  WriteFile(Entry(), text);
  EXPECT_TRUE(AutostartEnabled());

  ASSERT_TRUE(SetAutostart(false, &error)) << error;
  EXPECT_FALSE(std::filesystem::exists(Entry()));
  EXPECT_FALSE(AutostartEnabled());
  EXPECT_TRUE(SetAutostart(false, &error)) << "off when already off is no failure";
}

TEST_F(AutostartTest, ALinkedEntryStaysALinkAndItsTargetIsWritten) {
  std::filesystem::create_directories(dir.Path() / "dotfiles");
  std::filesystem::create_directories(Entry().parent_path());
  const std::filesystem::path kept = dir.Path() / "dotfiles" / "tolvarek.desktop";
  // The target starts out hidden, so the entry is off although link and file both exist. Switching
  // on has to replace this text through the link.
  WriteFile(kept, "[Desktop Entry]\nHidden=true\n");
  // The relative target is resolved from the autostart folder, where the link lies.
  std::filesystem::create_symlink("../dotfiles/tolvarek.desktop", Entry());
  EXPECT_FALSE(AutostartEnabled());
  std::string error;
  ASSERT_TRUE(SetAutostart(true, &error)) << error;
  ASSERT_TRUE(std::filesystem::is_symlink(Entry())) << "the link was replaced by a plain file";
  // read_symlink returns the link's own text, so a link rewritten to an absolute path would fail
  // here too.
  EXPECT_EQ(std::filesystem::read_symlink(Entry()), "../dotfiles/tolvarek.desktop");
  EXPECT_EQ(ReadFile(kept).rfind("[Desktop Entry]\nType=Application\n", 0), 0u) << ReadFile(kept);
  EXPECT_TRUE(AutostartEnabled());
}

TEST_F(AutostartTest, AnUnwritableFolderIsNamed) {
  // A folder even root cannot create a file in.
  std::filesystem::create_directory_symlink("/proc/self/fdinfo", dir.Path() / "autostart");
  std::string error;
  EXPECT_FALSE(SetAutostart(true, &error));
  // The message has to give the autostart folder's path followed by a colon.
  EXPECT_NE(error.find((dir.Path() / "autostart").string() + ":"), std::string::npos) << error;
  EXPECT_EQ(error.find("settings"), std::string::npos)
      << "the autostart folder is no settings folder: " << error;
}

// The XDG rules say that a relative path in XDG_CONFIG_HOME is ignored, which leaves .config under
// HOME. The entry and the settings folder must agree on this, or they would end up under different
// roots.
TEST_F(AutostartTest, ARelativeConfigHomeIsIgnoredForTheEntryAndTheSettings) {
  ScopedEnv relative("XDG_CONFIG_HOME", "relative/config");
  ScopedEnv home("HOME", dir.Path().c_str());
  ScopedEnv settings("TOLVAREK_HOME", nullptr);
  EXPECT_EQ(AutostartEntryPath(), dir.Path() / ".config" / "autostart" / "tolvarek.desktop");
  EXPECT_EQ(SettingsFolder(), dir.Path() / ".config" / "tolvarek");
  // A second override on top of the relative one. The same calls now give new paths, so neither
  // function may keep its first result.
  ScopedEnv absolute("XDG_CONFIG_HOME", (dir.Path() / "cfg").c_str());
  EXPECT_EQ(AutostartEntryPath(), dir.Path() / "cfg" / "autostart" / "tolvarek.desktop");
  EXPECT_EQ(SettingsFolder(), dir.Path() / "cfg" / "tolvarek");
}

// A plain file stands where the folder should be. Switching on has to fail with a message, leave
// that file as it was, and still let the state be read as off.
TEST_F(AutostartTest, AFolderThatCannotBeMadeIsReported) {
  WriteFile(dir.Path() / "autostart", "not a folder");
  std::string error;
  EXPECT_FALSE(SetAutostart(true, &error));
  EXPECT_NE(error.find("autostart"), std::string::npos) << error;
  EXPECT_FALSE(AutostartEnabled());
  EXPECT_EQ(ReadFile(dir.Path() / "autostart"), "not a folder");
}

// The path passes two layers: quoting for the Exec line, then the escapes of any string in the
// file. In "/x/$y" the quoting turns $ into \$, and the second layer doubles that backslash,
// giving \\$. A tab is touched by the second layer only and becomes \t. A path with a percent sign
// is also started through /usr/bin/env.
TEST(AutostartEntry, ProgramPathsAreQuotedForTheExecKey) {
  struct Case {
    const char* name;
    const char* path;
    const char* exec;
  } cases[] = {
      {"plain", "/usr/bin/tolvarek", "Exec=/usr/bin/tolvarek --start\n"},
      {"blank", "/home/a b/tolvarek", "Exec=\"/home/a b/tolvarek\" --start\n"},
      {"dollar and quote", "/x/$y\"z", "Exec=\"/x/\\\\$y\\\\\"z\" --start\n"},
      // A lone % starts a field code; %% is the percent sign itself.
      {"percent", "/opt/50%/tolvarek", "Exec=/usr/bin/env /opt/50%%/tolvarek --start\n"},
      {"percent quoted", "/opt/a b%f/tolvarek",
       "Exec=/usr/bin/env \"/opt/a b%%f/tolvarek\" --start\n"},
      {"reserved", "/opt/a#b~c", "Exec=\"/opt/a#b~c\" --start\n"},
      {"tab", "/opt/a\tb", "Exec=\"/opt/a\\tb\" --start\n"},
  };
  for (const Case& c : cases) {
    std::string text = AutostartEntryText(c.path);
    // The expected text runs to the line end, so nothing may follow --start, and the TryExec line
    // cannot match by mistake.
    EXPECT_NE(text.find(c.exec), std::string::npos) << c.name << "\n" << text;
  }
}

// The entry as a launcher reads it: gio launch (GLib's, as GNOME's session
// uses) starts each program whatever its path holds, and with --start.
TEST(AutostartEntry, ALauncherStartsTheProgramAtItsPath) {
  TempDir dir;
  // Names with characters that mean something to a shell, to the Exec key or to the file's string
  // escapes.
  const char* folders[] = {"plain",        "a blank",     "50% off",  "it's \"quoted\"",
                           "$HOME `x` #1", "back\\slash", "~tilde;&|"};
  for (const char* name : folders) {
    std::filesystem::path folder = dir.Path() / name;
    std::filesystem::create_directories(folder);
    std::filesystem::path program = folder / "tolvarek", marker = dir.Path() / "ran";
    // The script writes its arguments to a temporary name and then renames it, so the loop below
    // never sees a half-written marker. "$*" holds all arguments, so an extra one would show up as
    // well.
    WriteFile(program, "#!/bin/sh\nprintf '%s' \"$*\" > '" + marker.string() + ".tmp' && mv '" +
                           marker.string() + ".tmp' '" + marker.string() + "'\n");
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    std::filesystem::path entry = dir.Path() / "tolvarek.desktop";
    WriteFile(entry, AutostartEntryText(program));
    // A marker left from the round before would pass for a start of this program.
    std::filesystem::remove(marker);
    std::string launch = "gio launch '" + entry.string() + "' 2>&1";
    int status = std::system(launch.c_str());
    ASSERT_EQ(status, 0) << name << ": the launcher refused\n" << ReadFile(entry);
    // The launcher may return before the program has run, so the marker is awaited for up to 500 *
    // 10 ms = 5 seconds.
    for (int i = 0; i < 500 && !std::filesystem::exists(marker); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(ReadFile(marker), "--start") << name << ": another program ran, or none\n"
                                           << ReadFile(entry);
    // Once the program is gone the entry does nothing.
    std::filesystem::remove(program);
    EXPECT_NE(std::system(launch.c_str()), 0) << name << ": launched without its program";
  }
}

// TryExec lets a launcher check that the program is there. It matters most for a path with a
// percent sign: its Exec line starts /usr/bin/env, which exists even when the program is gone.
TEST(AutostartEntry, TryExecNamesTheProgramSoARemovedOneIsNotStarted) {
  struct Case {
    const char* path;
    const char* tryExec;
  } cases[] = {
      {"/usr/bin/tolvarek", "/usr/bin/tolvarek"},
      // Not an Exec line: no quotes, no doubled %, only the string escapes.
      {"/opt/50% off/tolvarek", "/opt/50% off/tolvarek"},
      {"/opt/back\\slash", "/opt/back\\\\slash"},
  };
  // Only the string escapes apply, so one backslash in the path is two in the file, while blanks
  // and percent signs stay as they are.
  for (const Case& c : cases)
    EXPECT_EQ(Value(AutostartEntryText(c.path), "TryExec"), c.tryExec) << c.path;
}

}  // namespace
