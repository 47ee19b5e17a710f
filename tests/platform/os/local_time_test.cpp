#include "platform/os/local_time.h"

#include <gtest/gtest.h>
#include <poll.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "tests/support/app_fixture.h"

namespace {

constexpr LocalMillis kHour = 3600 * 1000LL;

// Puts TZ back as it was.
class TzGuard {
 public:
  TzGuard() {
    if (const char* tz = std::getenv("TZ")) saved_ = tz;
  }
  ~TzGuard() {
    if (saved_)
      setenv("TZ", saved_->c_str(), 1);
    else
      unsetenv("TZ");
    SystemLocalNow();
  }

 private:
  std::optional<std::string> saved_;
};

// How far the local clock moved, in whole hours, across a change.
long long HoursMoved(LocalMillis before, LocalMillis after) {
  return std::llround(static_cast<double>(after - before) / kHour);
}

TEST(LocalTimeTest, FollowsAChangedTzVariable) {
  TzGuard guard;
  setenv("TZ", "UTC0", 1);
  LocalMillis utc = SystemLocalNow();
  setenv("TZ", "JST-9", 1);
  EXPECT_EQ(HoursMoved(utc, SystemLocalNow()), 9);
  setenv("TZ", "EST5", 1);
  EXPECT_EQ(HoursMoved(utc, SystemLocalNow()), -5);
}

// The zone file replaced under the same TZ, as a change of the system's zone
// replaces /etc/localtime.
TEST(LocalTimeTest, FollowsAReplacedZoneFile) {
  TzGuard guard;
  TempDir dir;
  std::filesystem::path zone = dir.Path() / "localtime";
  std::filesystem::copy_file("/usr/share/zoneinfo/UTC", zone);
  setenv("TZ", (":" + zone.string()).c_str(), 1);
  LocalMillis utc = SystemLocalNow();
  EXPECT_EQ(HoursMoved(utc, SystemLocalNow()), 0);

  std::filesystem::path next = dir.Path() / "localtime.new";
  std::filesystem::copy_file("/usr/share/zoneinfo/Asia/Tokyo", next);
  std::filesystem::rename(next, zone);
  EXPECT_EQ(HoursMoved(utc, SystemLocalNow()), 9);

  std::filesystem::remove(zone);
  std::filesystem::create_symlink("/usr/share/zoneinfo/Asia/Kolkata", zone);
  LocalMillis kolkata = SystemLocalNow();
  EXPECT_EQ(std::llround(static_cast<double>(kolkata - utc) / (kHour / 2.0)), 11) << "UTC+5:30";
}

// Whether the watch speaks within five seconds.
bool Speaks(int fd) {
  pollfd p{fd, POLLIN, 0};
  return ::poll(&p, 1, 5000) == 1 && (p.revents & POLLIN);
}

// A loop that polls the watch: the replaced file is taken when the watch
// speaks and FollowZoneFile reads it, and not by a clock read alone.
TEST(LocalTimeTest, APolledWatchTellsOfAReplacedZoneFile) {
  TzGuard guard;
  TempDir dir;
  std::filesystem::path zone = dir.Path() / "localtime";
  std::filesystem::copy_file("/usr/share/zoneinfo/UTC", zone);
  setenv("TZ", (":" + zone.string()).c_str(), 1);
  LocalMillis utc = SystemLocalNow(true);
  int fd = ZoneWatchFd();
  ASSERT_GE(fd, 0);
  FollowZoneFile();  // whatever an earlier test left on the watch

  std::filesystem::path next = dir.Path() / "localtime.new";
  std::filesystem::copy_file("/usr/share/zoneinfo/Asia/Tokyo", next);
  std::filesystem::rename(next, zone);
  ASSERT_TRUE(Speaks(fd));
  EXPECT_EQ(HoursMoved(utc, SystemLocalNow(true)), 0) << "read before the loop follows the watch";
  FollowZoneFile();
  EXPECT_EQ(HoursMoved(utc, SystemLocalNow(true)), 9);
}

}  // namespace
