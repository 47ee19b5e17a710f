// Weeks of running in virtual time, and many real program starts in a row.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "platform/os/local_time.h"
#include "platform/os/win_exec.h"
#include "tests/support/app_fixture.h"
#include "tests/support/sanitizers.h"

namespace {

size_t OpenDescriptors() {
  size_t n = 0;
  DIR* d = ::opendir("/proc/self/fd");
  while (readdir(d)) ++n;
  ::closedir(d);
  return n;
}

long ResidentKiB() {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

class SoakTest : public AppTest {};

TEST_F(SoakTest, ThirtyDaysOfRecyclingCallEachEntryOnceADayAtItsMinute) {
  std::string ini =
      Options("RecycleList=1\nWarnPreEvent=0\nWarnPostEvent=0\nActLog=1\nMaxList=100\n") +
      "[cmdlist]\n";
  std::vector<std::string> minutes;
  for (int i = 0; i < 100; ++i) {
    char time[6];
    std::snprintf(time, sizeof time, "%02d:%02d", (i * 14 + 7) / 60, (i * 14 + 7) % 60);
    minutes.push_back(time);
    ini += "CmdList" + std::to_string(i + 1) + "=+00/00/00  " + time + "  job-" + time + "\n";
  }
  WriteFile(Ini(), ini);
  desk.SetNow(2026, 12, 21, 23, 0, 0);
  StartApp();
  desk.Advance(3600);  // the first midnight arms the first entry
  size_t fds = OpenDescriptors();
  long rss = 0;
  for (int day = 0; day < 30; ++day) {
    desk.Starts.clear();
    desk.Trace.clear();
    std::filesystem::remove(Log());  // the log grows by design; the program must not
    desk.Advance(86400);
    ASSERT_EQ(desk.Starts.size(), 100u) << "day " << day;
    for (size_t i = 0; i < 100; ++i) {
      CivilTime c = ToCivil(desk.Starts[i].at);
      char at[6];
      std::snprintf(at, sizeof at, "%02d:%02d", c.hour, c.minute);
      ASSERT_EQ(at, minutes[i]) << "day " << day;
      ASSERT_EQ(c.second, 0) << "not the minute's first tick";
      ASSERT_EQ(desk.Starts[i].command, "job-" + minutes[i]);
    }
    if (day == 1) rss = ResidentKiB();
  }
  EXPECT_EQ(OpenDescriptors(), fds);
  // Under AddressSanitizer freed memory stays in quarantine; its leak check covers that build.
  if (!kAddressSanitizer) {
    EXPECT_LT(ResidentKiB() - rss, 2048) << "memory grew from day 2 to day 30";
  }
}

TEST(ManyStarts, AThousandStartsLeaveNoZombieAndNoDescriptor) {
  size_t fds = OpenDescriptors();
  for (int i = 0; i < 1000; ++i) ASSERT_GT(SpawnCommandLine("true", 1), 32u) << i;
  EXPECT_EQ(OpenDescriptors(), fds);
  // The started programs are our children until they end; then each is
  // reaped by the program, not by us: look without reaping until none is left.
  siginfo_t info{};
  int left = 0;
  for (int i = 0; i < 3000; ++i) {
    left = ::waitid(P_ALL, 0, &info, WEXITED | WNOHANG | WNOWAIT);
    if (left < 0) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(left, -1) << "a started program was never reaped";
  EXPECT_EQ(errno, ECHILD);
}

}  // namespace
