/*
 * Runs real programs through SpawnCommandLine and judges them from outside. A shell script in a
 * temporary folder writes what it sees of its own process to a marker file, and a test reads that
 * file once WaitFor has found it. A return value above 32 means started, a smaller one is an error
 * code. Zombies reads /proc to show that no child of the test process was left unreaped.
 */
#include "platform/win_exec.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/win_types.h"
#include "tests/support/app_fixture.h"

namespace {

bool WaitFor(const std::filesystem::path& p) {
  for (int i = 0; i < 500; ++i) {
    if (std::filesystem::exists(p)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// The number of zombie children of this process.
int Zombies() {
  int count = 0;
  DIR* d = ::opendir("/proc");
  while (dirent* e = ::readdir(d)) {
    std::ifstream in(std::string("/proc/") + e->d_name + "/stat");
    std::string line;
    // A process may end between readdir and the open, and its entry is then passed over.
    if (!std::getline(in, line)) continue;
    // The program's name stands in parentheses and may hold blanks or a ')' itself, so the fields
    // are counted from the last one. In "12 (a) b) Z 7" the rest read is "Z 7".
    auto close = line.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream rest(line.substr(close + 2));
    char state;
    long ppid;
    rest >> state >> ppid;
    if (state == 'Z' && ppid == ::getpid()) ++count;
  }
  ::closedir(d);
  return count;
}

class WinExecTest : public ::testing::Test {
 protected:
  void SetUp() override {
    script_ = dir_.Path() / "marker.sh";
    // Writes its session, parent and whether it inherited our descriptor 9.
    WriteFile(script_,
              "#!/bin/sh\n"
              "out=\"$1\"\n"
              "read -r stat < /proc/$$/stat\n"
              "if [ -e /proc/$$/fd/9 ]; then fd=inherited; else fd=clean; fi\n"
              "echo \"$$ $stat $fd\" > \"$out.tmp\" && mv \"$out.tmp\" \"$out\"\n");
    std::filesystem::permissions(script_, std::filesystem::perms::owner_all);
  }
  TempDir dir_;
  std::filesystem::path script_;
};

TEST_F(WinExecTest, StartsDetachedInItsOwnSessionWithoutOurDescriptors) {
  int fd = ::open("/dev/null", O_RDONLY);  // not close-on-exec
  // dup2 leaves close-on-exec off on the copy, so a plain exec would pass 9 on and the script
  // would report "inherited".
  ASSERT_GE(::dup2(fd, 9), 0);
  auto marker = dir_.Path() / "out with blanks";
  std::string line = "'" + script_.string() + "' '" + marker.string() + "'";
  unsigned r = SpawnCommandLine(line, SW_SHOWNORMAL);
  ::close(9);
  ::close(fd);
  EXPECT_GT(r, 32u);
  ASSERT_TRUE(WaitFor(marker)) << "the program did not run";
  std::istringstream in(ReadFile(marker));
  // The marker line starts with the script's $$ and goes on with its stat line, which begins with
  // the same number, so pid is read twice.
  long pid, ppid, pgrp, session;
  std::string comm, state, fdState;
  in >> pid >> pid >> comm >> state >> ppid >> pgrp >> session;
  std::string rest((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(session, pid) << "not the leader of a session of its own";
  EXPECT_NE(ppid, ::getpid()) << "not detached";
  EXPECT_NE(rest.find("clean"), std::string::npos) << rest;
  EXPECT_EQ(Zombies(), 0);
}

TEST_F(WinExecTest, FailuresGiveTheCodeWhoseTextIsTrue) {
  auto plain = dir_.Path() / "not-executable";
  WriteFile(plain, "#!/bin/sh\n");
  std::filesystem::permissions(plain, std::filesystem::perms::owner_read);
  struct Case {
    const char* name;
    std::string command;
    unsigned code;
  } cases[] = {
      {"missing program", "tolvarek-no-such-program --flag", 2},
      {"missing file in a real folder", (dir_.Path() / "nothing").string(), 2},
      {"missing folder", "/no/such/folder/prog", 3},
      {"not executable", plain.string(), 5},
      {"a folder", dir_.Path().string(), 11},
      {"empty", "", 2},
      {"blanks only", "   ", 2},
      {"unbalanced quote", "\"ls", 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SpawnCommandLine(c.command, SW_SHOWNORMAL), c.code) << c.name;
  // A child forked for a program that could not be started would show up here if nobody had waited
  // for it.
  EXPECT_EQ(Zombies(), 0);
}

TEST_F(WinExecTest, NoShellExpansion) {
  // The file is literally named $HOME, so it appears under that name just when the argument
  // reaches the script unchanged.
  auto marker = dir_.Path() / "$HOME";
  std::string line = script_.string() + " '" + marker.string() + "'";
  EXPECT_GT(SpawnCommandLine(line, SW_SHOWNORMAL), 32u);
  EXPECT_TRUE(WaitFor(marker)) << "the variable was expanded";
}

}  // namespace
