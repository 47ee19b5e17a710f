// The program killed at random moments while it saves a list of 10 000
// entries: the settings file always holds the whole old list or the whole new one.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>

#include "platform/os/profile.h"
#include "tests/support/app_fixture.h"
#include "tests/support/sanitizers.h"

#ifndef SAVE_LOOP_PATH
#error "SAVE_LOOP_PATH names the save_loop helper"
#endif

namespace {

std::string List(char prefix) {
  std::string s;
  for (int i = 0; i < 10000; ++i) {
    char e[80];
    std::snprintf(e, sizeof e, "CmdList%d==01/01/27  00:00  %c-%05d\n", i + 1, prefix, i);
    s += e;
  }
  return s;
}

// 'a' or 'b' when the file holds that whole list, else 0.
char WholeList(const std::string& text) {
  IniFile f = IniFile::Parse(text);
  char prefix = 0;
  for (int i = 0; i < 10000; ++i) {
    const std::string_view* v = f.Get("cmdlist", "CmdList" + std::to_string(i + 1));
    if (!v || v->size() != 25) return 0;
    char p = (*v)[18];
    if (i == 0) prefix = p;
    char expected[32];
    std::snprintf(expected, sizeof expected, "=01/01/27  00:00  %c-%05d", prefix, i);
    if (*v != expected) return 0;
  }
  return prefix;
}

TEST(CrashConsistency, KilledWhileSavingLeavesTheOldOrTheNewListWhole) {
  TempDir dir;
  std::filesystem::path ini = dir.Path() / "Tolvarek.INI";
  WriteFile(ini, "[options]\nMaxList=10000\n\n[cmdlist]\n" + List('a'));
  std::mt19937 random(20261222);
  std::map<char, int> seen;
  // Fewer rounds where the sanitizers make each one slow.
  const int rounds = kAddressSanitizer ? 50 : 200;
  for (int round = 0; round < rounds; ++round) {
    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    pid_t pid = ::fork();
    if (pid == 0) {
      ::dup2(out[1], 1);
      ::close(out[0]);
      ::execl(SAVE_LOOP_PATH, SAVE_LOOP_PATH, dir.Path().c_str(), nullptr);
      ::_exit(127);
    }
    ::close(out[1]);
    char ready[6] = {};
    ASSERT_EQ(::read(out[0], ready, 6), 6) << "the helper did not start";
    ::close(out[0]);
    // Long enough for a few saves, so kills land before, during and between them.
    ::usleep(std::uniform_int_distribution<int>(0, kAddressSanitizer ? 400000 : 60000)(random));
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the helper ended by itself: " << status;
    char whole = WholeList(ReadFile(ini));
    ASSERT_NE(whole, 0) << "torn file after round " << round;
    ++seen[whole];
  }
  // Saves did complete between the kills: the file is not simply the one written first.
  EXPECT_GT(seen['b'], 0) << "no save ever completed before its kill";
}

}  // namespace
