// A save reported as done, and a new log, outlast a power cut: the folder
// that names the new file is synced after the rename or the creation. Watched
// with strace, which shows each synced descriptor's path.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <vector>

#include "tests/support/app_fixture.h"

#ifndef DURABLE_STEPS_PATH
#error "DURABLE_STEPS_PATH names the durable_steps helper"
#endif

namespace {

// The helper's system calls, one line each, or empty when strace cannot run here.
std::vector<std::string> Trace(const std::filesystem::path& folder, int* status) {
  std::filesystem::path out = folder / "trace";
  // LeakSanitizer cannot run under ptrace; the sanitizer tree's helper goes without it.
  const char* asan = std::getenv("ASAN_OPTIONS");
  std::string options = std::string(asan ? asan : "") + (asan ? ":" : "") + "detect_leaks=0";
  ::setenv("ASAN_OPTIONS", options.c_str(), 1);
  pid_t pid = ::fork();
  if (pid == 0) {
    ::execlp("strace", "strace", "-y", "-qq", "-o", out.c_str(), "-e",
             "trace=rename,renameat,renameat2,fsync,fdatasync,open,openat,mkdir,mkdirat",
             DURABLE_STEPS_PATH, folder.c_str(), nullptr);
    ::_exit(127);
  }
  ::waitpid(pid, status, 0);
  std::vector<std::string> lines;
  std::istringstream in(ReadFile(out));
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The first line at or after from holding every one of parts, or -1.
long Find(const std::vector<std::string>& lines, long from,
          std::initializer_list<std::string> parts) {
  for (long i = std::max(from, 0L); i < static_cast<long>(lines.size()); ++i) {
    bool all = true;
    for (const std::string& p : parts)
      all = all && lines[static_cast<size_t>(i)].find(p) != std::string::npos;
    if (all) return i;
  }
  return -1;
}

TEST(DurableSave, TheFolderIsSyncedAfterTheRenameAndAfterTheLogIsCreated) {
  TempDir dir;
  const std::filesystem::path folder = std::filesystem::canonical(dir.Path());
  WriteFile(folder / "Tolvarek.INI", "[options]\nActLog=0\n");
  int status = 0;
  std::vector<std::string> trace = Trace(folder, &status);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  if (WEXITSTATUS(status) == 127 || trace.empty()) GTEST_SKIP() << "strace cannot run here";
  ASSERT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(ReadFile(folder / "Tolvarek.INI"), "[options]\nActLog=1\n");
  EXPECT_EQ(ReadFile(folder / "logs" / "TOLVAREK.LOG"), "first\r\nsecond\r\n");
  std::string all;
  for (const std::string& l : trace) all += l + "\n";

  const std::string synced = "fsync(";
  long rename = Find(trace, 0, {"rename", (folder / "Tolvarek.INI").string() + "\""});
  ASSERT_GE(rename, 0) << all;
  EXPECT_GE(Find(trace, rename + 1, {synced, "<" + folder.string() + ">)"}), 0)
      << "the folder is not synced after the rename:\n"
      << all;

  long made = Find(trace, 0, {"mkdir", (folder / "logs").string()});
  ASSERT_GE(made, 0) << all;
  EXPECT_GE(Find(trace, made + 1, {synced, "<" + folder.string() + ">)"}), 0)
      << "the new log folder's parent is not synced:\n"
      << all;
  long created = Find(trace, 0, {"O_CREAT", (folder / "logs" / "TOLVAREK.LOG").string()});
  ASSERT_GE(created, 0) << all;
  long logSync = Find(trace, created + 1, {synced, "<" + (folder / "logs").string() + ">)"});
  EXPECT_GE(logSync, 0) << "the log's folder is not synced when the log is created:\n" << all;
  // The second record is an append only.
  EXPECT_LT(Find(trace, logSync + 1, {synced}), 0) << all;
}

}  // namespace
