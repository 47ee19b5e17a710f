#include "platform/window_system/wake_timer.h"

#include <sys/timerfd.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>

WakeTimer::WakeTimer() : fd_(::timerfd_create(CLOCK_REALTIME, TFD_NONBLOCK | TFD_CLOEXEC)) {}

WakeTimer::~WakeTimer() {
  if (fd_ >= 0) ::close(fd_);
}

void WakeTimer::At(LocalMillis due, LocalMillis now) {
  if (fd_ < 0) return;
  // The wall clock now, to the nanosecond; the wait is measured from it.
  auto real = std::chrono::duration_cast<std::chrono::nanoseconds>(
                  std::chrono::system_clock::now().time_since_epoch())
                  .count();
  // now is the local clock in whole milliseconds: the rest of its millisecond
  // has already gone by.
  int64_t wait = (due - now) * 1000000 - real % 1000000;
  int64_t at = real + (wait > 0 ? wait : 0);
  if (at <= 0) at = 1;  // zero would disarm it
  itimerspec when{};
  when.it_value.tv_sec = at / 1000000000;
  when.it_value.tv_nsec = at % 1000000000;
  // A clock set by hand makes it readable at once, so that the timers are realigned.
  ::timerfd_settime(fd_, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &when, nullptr);
}

void WakeTimer::Cancel() {
  if (fd_ < 0) return;
  itimerspec off{};
  ::timerfd_settime(fd_, 0, &off, nullptr);
}

void WakeTimer::Acknowledge() {
  uint64_t expiries;
  while (::read(fd_, &expiries, sizeof expiries) < 0 && errno == EINTR) {
  }
}
