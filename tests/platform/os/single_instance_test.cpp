#include "platform/os/single_instance.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <future>

#include "tests/support/app_fixture.h"

namespace {

// In a child, so that the lock this test process may hold is not the one asked.
bool LocksInAChild(const std::filesystem::path& folder) {
  pid_t pid = ::fork();
  if (pid == 0) ::_exit(LockSettingsFolder(folder) ? 0 : 1);
  if (pid < 0) return false;
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(SingleInstanceTest, OneCopyPerFolderAndTheLockGoesWithTheProcess) {
  TempDir dir;
  std::filesystem::path folder = dir.Path() / "new" / "tolvarek";
  int ready[2], release[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(release), 0);
  pid_t holder = ::fork();
  if (holder == 0) {
    ::close(release[1]);
    char c = LockSettingsFolder(folder) ? 'y' : 'n';
    [[maybe_unused]] ssize_t n = ::write(ready[1], &c, 1);
    n = ::read(release[0], &c, 1);
    ::_exit(0);
  }
  ::close(release[0]);
  char got = 0;
  ASSERT_EQ(::read(ready[0], &got, 1), 1);
  EXPECT_EQ(got, 'y');
  EXPECT_TRUE(std::filesystem::is_directory(folder)) << "made when missing";
  EXPECT_EQ(std::filesystem::status(folder).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_all);
  EXPECT_FALSE(LocksInAChild(folder)) << "a second copy on the same folder";
  EXPECT_TRUE(LocksInAChild(dir.Path())) << "another folder is another copy's";
  ::close(release[1]);
  int status = 0;
  ::waitpid(holder, &status, 0);
  EXPECT_TRUE(LocksInAChild(folder)) << "the holder ended; nothing stale is left";
}

TEST(SingleInstanceTest, AFolderOthersCanWriteGetsNoLockFile) {
  TempDir dir;
  std::filesystem::path folder = dir.Path() / "shared";
  std::filesystem::create_directory(folder);
  std::filesystem::permissions(folder, std::filesystem::perms::all);
  EXPECT_TRUE(LocksInAChild(folder));
  EXPECT_TRUE(std::filesystem::is_empty(folder)) << "nothing written into a refused folder";
}

TEST(SingleInstanceTest, ASecondStartAsksTheRunningCopyToShow) {
  TempDir dir;
  EXPECT_FALSE(AskRunningCopyToShow(dir.Path())) << "nobody listens";
  int fd = ListenForShowRequests(dir.Path());
  ASSERT_GE(fd, 0);
  for (bool shows : {true, false}) {
    auto asked = std::async(std::launch::async, [&] { return AskRunningCopyToShow(dir.Path()); });
    int calls = 0;
    // The listening socket does not block: wait until the request is there.
    while (asked.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready && calls == 0)
      AnswerShowRequest(fd, [&] {
        ++calls;
        return shows;
      });
    EXPECT_EQ(asked.get(), shows);
    EXPECT_EQ(calls, 1);
  }
  ::close(fd);
}

}  // namespace
