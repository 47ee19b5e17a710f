/*
 * Checks how SpawnCommandLine starts programs: which words and environment they get, what they
 * must not inherit, and which code comes back on failure. Small shell scripts write what they saw
 * into a marker file, and the tests wait for that file and compare its text. Those scripts write
 * under a .tmp name and rename it, so a marker that exists is complete. The helpers read /proc to
 * tell whether ended programs were reaped.
 */
#include "platform/os/win_exec.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/window_system/win_types.h"
#include "tests/support/app_fixture.h"

namespace {

bool WaitFor(const std::filesystem::path& p) {
  // Gives up after 500 × 10 ms, five seconds.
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
    // Entries that are not processes, and processes that ended since readdir, give no line.
    if (!std::getline(in, line)) continue;
    // The command name in parentheses may itself hold blanks or parentheses, so the fields are
    // counted from the last one: in "7 (a) b) Z 12" the text from close + 2 is "Z 12", the state
    // and the parent.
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

// Whether process pid has ended and been reaped (a zombie still shows in /proc).
bool Gone(long pid) {
  auto p = std::filesystem::path("/proc") / std::to_string(pid);
  for (int i = 0; i < 500; ++i) {
    if (!std::filesystem::exists(p)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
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
              "io=$(readlink /proc/$$/fd/0 /proc/$$/fd/1 /proc/$$/fd/2 | tr '\\n' ' ')\n"
              "sig=$(sed -n 's/^Sig\\(Blk\\|Ign\\):\\t/ /p' /proc/$$/status | tr -d '\\n')\n"
              "echo \"$$ $stat $fd $io$sig\" > \"$out.tmp\" && mv \"$out.tmp\" \"$out\"\n");
    std::filesystem::permissions(script_, std::filesystem::perms::owner_all);
  }
  TempDir dir_;
  std::filesystem::path script_;
};

TEST_F(WinExecTest, StartsDetachedInItsOwnSessionWithoutOurDescriptors) {
  // What we block or ignore is not passed on.
  sigset_t block, old;
  sigemptyset(&block);
  sigaddset(&block, SIGUSR1);
  ::pthread_sigmask(SIG_BLOCK, &block, &old);
  auto oldUsr2 = ::signal(SIGUSR2, SIG_IGN);
  int fd = ::open("/dev/null", O_RDONLY);  // not close-on-exec
  // dup2 leaves close-on-exec off, so descriptor 9 would survive a plain exec; the script looks
  // for it under /proc/$$/fd/9.
  ASSERT_GE(::dup2(fd, 9), 0);
  auto marker = dir_.Path() / "out with blanks";
  std::string line = "'" + script_.string() + "' '" + marker.string() + "'";
  // Descriptors, signal handling and mask are put back right after this call, before a failing
  // ASSERT can leave the test.
  unsigned r = SpawnCommandLine(line, SW_SHOWNORMAL);
  ::close(9);
  ::close(fd);
  ::signal(SIGUSR2, oldUsr2);
  ::pthread_sigmask(SIG_SETMASK, &old, nullptr);
  // Over 32 means started; the failure codes tested further down are all smaller.
  EXPECT_GT(r, 32u);
  ASSERT_TRUE(WaitFor(marker)) << "the program did not run";
  std::istringstream in(ReadFile(marker));
  // The script's line begins with the pid twice, from $$ and as the first field of stat, hence the
  // double read into pid. Reading comm as one word works because the script's name has no blank.
  long pid, ppid, pgrp, session;
  std::string comm, state, fdState;
  in >> pid >> pid >> comm >> state >> ppid >> pgrp >> session;
  std::string rest((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(session, pid) << "not the leader of a session of its own";
  EXPECT_NE(rest.find("clean"), std::string::npos) << rest;
  EXPECT_NE(rest.find("/dev/null /dev/null /dev/null "), std::string::npos) << rest;
  // The masks follow the last word: blocked, then ignored.
  std::istringstream masks(rest.substr(rest.rfind("/dev/null ") + 10));
  // The 10 added above is the length of "/dev/null ", so what is left after the third link is two
  // hexadecimal masks.
  std::string blocked, ignored;
  masks >> blocked >> ignored;
  EXPECT_EQ(std::stoull(blocked, nullptr, 16), 0u) << "signals stay blocked: " << rest;
  // Signal n is bit n - 1 of the mask: where SIGUSR2 is 12, that is bit 11, 0x800. Other ignored
  // signals are not judged, while the blocked mask must be zero throughout.
  EXPECT_EQ(std::stoull(ignored, nullptr, 16) & (1u << (SIGUSR2 - 1)), 0u) << "SIGUSR2 ignored";
  // Our own child, reaped when it ends: it leaves no zombie behind.
  EXPECT_TRUE(Gone(pid)) << "the ended program stays a zombie";
  EXPECT_EQ(Zombies(), 0);
}

TEST_F(WinExecTest, TheProgramGetsEveryWordHashesIncluded) {
  auto args = dir_.Path() / "args.sh";
  WriteFile(args,
            "#!/bin/sh\nout=\"$1\"; shift\nprintf '[%s]' \"$@\" > \"$out.tmp\" && mv \"$out.tmp\" "
            "\"$out\"\n");
  std::filesystem::permissions(args, std::filesystem::perms::owner_all);
  auto marker = dir_.Path() / "words";
  // The script shifts the marker away and prints each remaining word in brackets. A # starts no
  // comment, wherever it stands, while quotes and the backslash are removed: '#e' arrives as #e
  // and \#f as #f.
  std::string line = args.string() + " " + marker.string() + " a #b \"c d\" # '#e' \\#f";
  EXPECT_GT(SpawnCommandLine(line, SW_SHOWNORMAL), 32u);
  ASSERT_TRUE(WaitFor(marker)) << "the program did not run";
  EXPECT_EQ(ReadFile(marker), "[a][#b][c d][#][#e][#f]");
}

TEST_F(WinExecTest, VariablesTolvarekSetForItselfReachProgramsAsTheyWere) {
  auto show = dir_.Path() / "env.sh";
  WriteFile(show,
            "#!/bin/sh\nprintf '%s|%s|%s' \"${TVK_KEPT-unset}\" \"${TVK_GONE-unset}\" "
            "\"${TVK_OTHER-unset}\" > \"$1.tmp\" && mv \"$1.tmp\" \"$1\"\n");
  std::filesystem::permissions(show, std::filesystem::perms::owner_all);
  // The order matters: the values are set, noted by KeepForStartedPrograms, and only then changed.
  // The program must see the noted state, including that TVK_GONE was not set; ${TVK_GONE-unset}
  // prints "unset" for a missing variable but not for an empty one. TVK_OTHER is not noted and
  // passes through as it stands.
  ScopedEnv kept("TVK_KEPT", "the user's bus");
  ScopedEnv gone("TVK_GONE", nullptr);
  ScopedEnv other("TVK_OTHER", "as set");
  KeepForStartedPrograms("TVK_KEPT");
  KeepForStartedPrograms("TVK_GONE");
  // As the Qt back end sets the bus address for its own sake.
  ScopedEnv changed("TVK_KEPT", "unix:path=/dev/null/no-session-bus");
  ScopedEnv set("TVK_GONE", "unix:path=/dev/null/no-session-bus");
  auto marker = dir_.Path() / "env";
  EXPECT_GT(SpawnCommandLine(show.string() + " " + marker.string(), SW_SHOWNORMAL), 32u);
  ASSERT_TRUE(WaitFor(marker)) << "the program did not run";
  EXPECT_EQ(ReadFile(marker), "the user's bus|unset|as set");
}

TEST_F(WinExecTest, FailuresGiveTheCodeWhoseTextIsTrue) {
  auto plain = dir_.Path() / "not-executable";
  WriteFile(plain, "#!/bin/sh\n");
  std::filesystem::permissions(plain, std::filesystem::perms::owner_read);
  // Begins like an ELF file but holds no valid image. It is made executable below so that the
  // format fails, not the permission.
  auto garbage = dir_.Path() / "garbage";
  WriteFile(garbage,
            "\x7f"
            "ELF\x01\x02 no image here");
  std::filesystem::permissions(garbage, std::filesystem::perms::owner_all);
  struct Case {
    const char* name;
    std::string command;
    // One code covers several causes: 3 when the folder part is missing or is a plain file, 11 for
    // a folder or a bad image.
    unsigned code;
  } cases[] = {
      {"missing program", "tolvarek-no-such-program --flag", 2},
      {"missing file in a real folder", (dir_.Path() / "nothing").string(), 2},
      {"missing folder", "/no/such/folder/prog", 3},
      {"not executable", plain.string(), 5},
      {"a folder", dir_.Path().string(), 11},
      {"not a valid executable", garbage.string(), 11},
      {"a file taken for a folder", plain.string() + "/prog", 3},
      {"empty", "", 2},
      {"blanks only", "   ", 2},
      {"unbalanced quote", "\"ls", 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SpawnCommandLine(c.command, SW_SHOWNORMAL), c.code) << c.name;
  // Failed starts must leave no unreaped child either.
  EXPECT_EQ(Zombies(), 0);
}

TEST_F(WinExecTest, ProgramsNamedWithoutAFolderAreLookedForOnThePath) {
  std::filesystem::copy_file(script_, dir_.Path() / "tolvarek-probe");
  auto plain = dir_.Path() / "tolvarek-plain";
  WriteFile(plain, "#!/bin/sh\n");
  std::filesystem::permissions(plain, std::filesystem::perms::owner_read);
  const char* path = std::getenv("PATH");
  // The test folder goes in front of the old PATH instead of replacing it, since the script itself
  // needs sed, readlink and mv.
  std::string old = path ? path : "/usr/bin:/bin";
  ::setenv("PATH", (dir_.Path().string() + ":" + old).c_str(), 1);
  auto marker = dir_.Path() / "found";
  unsigned started = SpawnCommandLine("tolvarek-probe " + marker.string(), SW_SHOWNORMAL);
  unsigned refused = SpawnCommandLine("tolvarek-plain", SW_SHOWNORMAL);
  ::setenv("PATH", old.c_str(), 1);
  EXPECT_GT(started, 32u);
  EXPECT_TRUE(WaitFor(marker)) << "not found on the PATH";
  EXPECT_EQ(refused, 5u) << "a program on the PATH that may not be run";
}

TEST_F(WinExecTest, NoShellExpansion) {
  // The file name is literally $HOME, so the marker appears here only if the word reaches the
  // script unchanged.
  auto marker = dir_.Path() / "$HOME";
  std::string line = script_.string() + " '" + marker.string() + "'";
  EXPECT_GT(SpawnCommandLine(line, SW_SHOWNORMAL), 32u);
  EXPECT_TRUE(WaitFor(marker)) << "the variable was expanded";
}

}  // namespace
