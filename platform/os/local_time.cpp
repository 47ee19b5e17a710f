#include "platform/os/local_time.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

namespace {

// Days since 1970-01-01 of a proleptic Gregorian date, and back.
long long DaysFromCivil(long long y, unsigned m, unsigned d) {
  y -= m <= 2;
  long long era = (y >= 0 ? y : y - 399) / 400;
  auto yoe = static_cast<unsigned>(y - era * 400);
  unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<long long>(doe) - 719468;
}

void CivilFromDays(long long z, int* y, int* m, int* d) {
  z += 719468;
  long long era = (z >= 0 ? z : z - 146096) / 146097;
  auto doe = static_cast<unsigned>(z - era * 146097);
  unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  long long yy = static_cast<long long>(yoe) + era * 400;
  unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  unsigned mp = (5 * doy + 2) / 153;
  *d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  *m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  *y = static_cast<int>(yy + (*m <= 2));
}

}  // namespace

CivilTime ToCivil(LocalMillis t) {
  constexpr LocalMillis kDay = 86400000;
  LocalMillis days = t >= 0 ? t / kDay : -((-t + kDay - 1) / kDay);
  LocalMillis rest = t - days * kDay;
  CivilTime c{};
  CivilFromDays(days, &c.year, &c.month, &c.day);
  c.hour = static_cast<int>(rest / 3600000);
  c.minute = static_cast<int>(rest / 60000 % 60);
  c.second = static_cast<int>(rest / 1000 % 60);
  c.millisecond = static_cast<int>(rest % 1000);
  return c;
}

LocalMillis FromCivil(int year, int month, int day, int hour, int minute, int second) {
  return ((DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) * 24 +
           hour) *
              60 +
          minute) *
             60000LL +
         second * 1000LL;
}

bool IsCivilDate(int year, int month, int day) {
  if (month < 1 || month > 12 || day < 1) return false;
  // Read for every entry of a long list: a table, not a round trip through a day count.
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return day <= (month == 2 && leap ? 29 : kDays[month - 1]);
}

namespace {

// The zone follows the TZ variable and the file it names (/etc/localtime when
// TZ is unset): the C library reads either only once, so a change of zone
// would wait for a restart. A watch on the file's folder tells of a replaced
// file; a loop that polls the watch reads it only when it speaks.
class ZoneFollower {
 public:
  void Follow(bool polled) {
    const char* tz = std::getenv("TZ");
    std::string now = tz ? std::string("=") + tz : std::string();
    if (!started_ || now != tz_) {
      started_ = true;
      tz_ = now;
      Watch(tz ? tz : nullptr);
      tzset();
      return;
    }
    if (!polled) FollowFile();
  }

  int Fd() {
    if (!started_) Follow(true);
    return fd_;
  }

  void FollowFile() {
    if (FileChanged()) Reload(std::getenv("TZ"));
  }

 private:
  void Watch(const char* tz) {
    std::filesystem::path file = "/etc/localtime";
    if (tz && *tz == ':') ++tz;
    if (tz && *tz == '/')
      file = tz;
    else if (tz && *tz)
      file = std::filesystem::path("/usr/share/zoneinfo") / tz;
    if (fd_ < 0) fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ < 0) return;
    if (wd_ >= 0) inotify_rm_watch(fd_, wd_);
    name_ = file.filename().string();
    wd_ = inotify_add_watch(fd_, file.parent_path().c_str(),
                            IN_CREATE | IN_MOVED_TO | IN_CLOSE_WRITE | IN_DELETE | IN_ATTRIB);
  }

  bool FileChanged() {
    if (fd_ < 0 || wd_ < 0) return false;
    bool changed = false;
    alignas(inotify_event) char buffer[4096];
    for (ssize_t n; (n = ::read(fd_, buffer, sizeof buffer)) > 0;) {
      for (char* p = buffer; p < buffer + n;) {
        auto* e = reinterpret_cast<inotify_event*>(p);
        if (e->wd == wd_ && e->len > 0 && name_ == e->name) changed = true;
        if (e->mask & IN_Q_OVERFLOW) changed = true;
        p += sizeof(inotify_event) + e->len;
      }
    }
    return changed;
  }

  // tzset reads the zone again only when TZ looks different, so it is shown
  // another value for a moment.
  static void Reload(const char* tz) {
    std::string saved = tz ? tz : "";
    setenv("TZ", "UTC0", 1);
    tzset();
    if (tz)
      setenv("TZ", saved.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }

  bool started_ = false;
  std::string tz_;
  std::string name_;
  int fd_ = -1;
  int wd_ = -1;
};

ZoneFollower& Zone() {
  static ZoneFollower zone;
  return zone;
}

}  // namespace

int ZoneWatchFd() {
  return Zone().Fd();
}

void FollowZoneFile() {
  Zone().FollowFile();
}

LocalMillis SystemLocalNow(bool zonePolled) {
  Zone().Follow(zonePolled);
  auto now = std::chrono::system_clock::now();
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
  std::time_t secs = static_cast<std::time_t>(ms / 1000);
  std::tm local{};
  localtime_r(&secs, &local);
  return ms + static_cast<LocalMillis>(local.tm_gmtoff) * 1000;
}

Clock& SystemClock() {
  struct System : Clock {
    LocalMillis Now() override { return SystemLocalNow(); }
  };
  static System clock;
  return clock;
}
