#include "platform/os/autostart.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/support/app_fixture.h"

namespace {

class AutostartTest : public ::testing::Test {
 protected:
  AutostartTest() {
    const char* was = std::getenv("XDG_CONFIG_HOME");
    if (was) saved_ = was;
    had_ = was != nullptr;
    ::setenv("XDG_CONFIG_HOME", dir.Path().c_str(), 1);
  }
  ~AutostartTest() override {
    if (had_)
      ::setenv("XDG_CONFIG_HOME", saved_.c_str(), 1);
    else
      ::unsetenv("XDG_CONFIG_HOME");
  }
  std::filesystem::path Entry() const { return dir.Path() / "autostart" / "tolvarek.desktop"; }
  TempDir dir;

 private:
  std::string saved_;
  bool had_ = false;
};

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
  std::string line = text.substr(exec + 6, text.find('\n', exec + 1) - exec - 6);
  EXPECT_EQ(line.substr(line.size() - 8), " --start") << line;
  EXPECT_EQ(line[0], '/') << "the running program by its full path: " << line;

  // Switched off by hand in the file: read from the file, so off at once.
  WriteFile(Entry(), text + "Hidden=true\n");
  EXPECT_FALSE(AutostartEnabled());
  WriteFile(Entry(), text);
  EXPECT_TRUE(AutostartEnabled());

  ASSERT_TRUE(SetAutostart(false, &error)) << error;
  EXPECT_FALSE(std::filesystem::exists(Entry()));
  EXPECT_FALSE(AutostartEnabled());
  EXPECT_TRUE(SetAutostart(false, &error)) << "off when already off is no failure";
}

TEST_F(AutostartTest, AFolderThatCannotBeMadeIsReported) {
  WriteFile(dir.Path() / "autostart", "not a folder");
  std::string error;
  EXPECT_FALSE(SetAutostart(true, &error));
  EXPECT_NE(error.find("autostart"), std::string::npos) << error;
  EXPECT_FALSE(AutostartEnabled());
  EXPECT_EQ(ReadFile(dir.Path() / "autostart"), "not a folder");
}

TEST(AutostartEntry, ProgramPathsAreQuotedForTheExecKey) {
  struct Case {
    const char* name;
    const char* path;
    const char* exec;
  } cases[] = {
      {"plain", "/usr/bin/tolvarek", "Exec=/usr/bin/tolvarek --start\n"},
      {"blank", "/home/a b/tolvarek", "Exec=\"/home/a b/tolvarek\" --start\n"},
      {"dollar and quote", "/x/$y\"z", "Exec=\"/x/\\\\$y\\\\\"z\" --start\n"},
  };
  for (const Case& c : cases) {
    std::string text = AutostartEntryText(c.path);
    EXPECT_NE(text.find(c.exec), std::string::npos) << c.name << "\n" << text;
  }
}

}  // namespace
