#include "platform/os/wake_alarm.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/timerfd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <filesystem>
#include <string>

extern char** environ;

namespace {

// The local wall-clock moment as seconds since the epoch; a moment the zone
// has twice is its first.
long long EpochOf(LocalMillis at) {
  CivilTime c = ToCivil(at);
  std::tm tm{};
  tm.tm_year = c.year - 1900;
  tm.tm_mon = c.month - 1;
  tm.tm_mday = c.day;
  tm.tm_hour = c.hour;
  tm.tm_min = c.minute;
  tm.tm_sec = c.second;
  tm.tm_isdst = -1;
  return static_cast<long long>(std::mktime(&tm));
}

// Waits for child alone, so no other child of the process is touched.
int WaitFor(pid_t child) {
  int status = 0;
  pid_t got;
  while ((got = ::waitpid(child, &status, 0)) < 0 && errno == EINTR) {
  }
  return got == child && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Starts the helper with args; its standard input is the read end of a pipe
// whose write end is returned in keep (close-on-exec: a program we start must
// not keep the helper alive), or -1 for none.
pid_t StartHelper(const std::string& helper, const std::string& arg, int* keep) {
  int fds[2] = {-1, -1};
  if (keep && ::pipe2(fds, O_CLOEXEC) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (keep) {
    posix_spawn_file_actions_adddup2(&actions, fds[0], 0);
  } else {
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  }
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  char* argv[] = {const_cast<char*>(helper.c_str()), const_cast<char*>(arg.c_str()), nullptr};
  pid_t child = -1;
  if (::posix_spawn(&child, helper.c_str(), &actions, nullptr, argv, environ) != 0) child = -1;
  posix_spawn_file_actions_destroy(&actions);
  if (keep) {
    ::close(fds[0]);
    if (child < 0) {
      ::close(fds[1]);
      fds[1] = -1;
    }
    *keep = fds[1];
  }
  return child;
}

// The helper beside the program (a build tree, the Qt program's folder), else
// where the package puts it as seen from the terminal program's folder.
std::string HelperPath() {
  std::error_code error;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return "tolvarek-wake";
  std::filesystem::path beside = self.parent_path() / "tolvarek-wake";
  if (::access(beside.c_str(), X_OK) == 0) return beside.string();
  return (self.parent_path() / TOLVAREK_WAKE_HELPER).lexically_normal().string();
}

class SystemAlarm : public WakeAlarm {
 public:
  std::string Refusal() override {
    Look();
    return refusal_;
  }

  void Hold(std::optional<LocalMillis> at) override {
    if (at == held_) return;
    Drop();
    if (!at || !Refusal().empty()) return;
    long long when = EpochOf(*at);
    if (!WakeTimeAllowed(when, static_cast<long long>(std::time(nullptr)))) return;
    held_ = at;
    if (own_) {
      timer_ = ::timerfd_create(CLOCK_REALTIME_ALARM, TFD_CLOEXEC);
      itimerspec setting{};
      setting.it_value.tv_sec = static_cast<time_t>(when);
      if (timer_ >= 0 && ::timerfd_settime(timer_, TFD_TIMER_ABSTIME, &setting, nullptr) != 0) {
        ::close(timer_);
        timer_ = -1;
      }
    } else {
      helper_ = StartHelper(helperPath_, std::to_string(when), &helperPipe_);
    }
  }

  ~SystemAlarm() override { Drop(); }

 private:
  void Look() {
    if (looked_) return;
    looked_ = true;
    int probe = ::timerfd_create(CLOCK_REALTIME_ALARM, TFD_CLOEXEC);
    if (probe >= 0) {
      ::close(probe);
      own_ = true;
      return;
    }
    if (errno != EPERM) {
      refusal_ = "This system has no wake alarm (CLOCK_REALTIME_ALARM).";
      return;
    }
    helperPath_ = HelperPath();
    pid_t child = StartHelper(helperPath_, "--check", nullptr);
    if (child < 0) {
      refusal_ = "Waking needs root, or the helper " + helperPath_ +
                 " installed with the CAP_WAKE_ALARM capability: it is not there.";
      return;
    }
    if (WaitFor(child) != 0)
      refusal_ = "Waking needs root, or the helper " + helperPath_ +
                 " installed with the CAP_WAKE_ALARM capability: it has not that capability.";
  }

  void Drop() {
    held_.reset();
    if (timer_ >= 0) ::close(timer_);
    timer_ = -1;
    if (helper_ > 0) {
      // Its standard input ends: it lets the timer go and exits at once.
      ::close(helperPipe_);
      WaitFor(helper_);
    }
    helper_ = -1;
    helperPipe_ = -1;
  }

  bool looked_ = false;
  bool own_ = false;
  std::string refusal_;
  std::string helperPath_;
  std::optional<LocalMillis> held_;
  int timer_ = -1;
  pid_t helper_ = -1;
  int helperPipe_ = -1;
};

class NoAlarm : public WakeAlarm {
 public:
  std::string Refusal() override { return "No wake alarm in this run."; }
  void Hold(std::optional<LocalMillis>) override {}
};

}  // namespace

WakeAlarm& SystemWakeAlarm() {
  static SystemAlarm alarm;
  return alarm;
}

WakeAlarm& NoWakeAlarm() {
  static NoAlarm alarm;
  return alarm;
}
