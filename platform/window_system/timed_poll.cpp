#include "platform/window_system/timed_poll.h"

#include <algorithm>

#include "platform/window_system/event_loop.h"
#include "platform/window_system/wake_timer.h"

namespace {
// A wait is measured again at least this often, so that a change of zone or
// daylight-saving time moves a far moment.
constexpr LocalMillis kLongestWait = 60000;
// A wait of this or less is the poll timeout's, which ends at most a
// thousandth of it (a millisecond) late, as a plain ncurses clock waits: a
// tick of the fast clock then sets no timer. Longer waits end on the wake
// timer, set to the moment itself.
constexpr LocalMillis kShortWait = 1000;
// Where the wake timer stands while short waits keep the time: far ahead,
// only so that a clock set by hand still ends the wait.
constexpr LocalMillis kFarAhead = 24LL * 3600 * 1000;
// A minute's start is when an event is called: a wait for it, however
// short, ends on the wake timer at the moment itself, not on a poll timeout
// up to a millisecond behind it.
constexpr LocalMillis kMinute = 60000;
class SystemWait final : public WaitSource {
 public:
  int Poll(pollfd* fds, nfds_t n, int timeoutMs) override { return ::poll(fds, n, timeoutMs); }
  int WakeFd() const override { return wake_.Fd(); }
  void WakeAt(LocalMillis due, LocalMillis now) override { wake_.At(due, now); }
  void WakeCancel() override { wake_.Cancel(); }
  void WakeTaken() override { wake_.Acknowledge(); }

 private:
  WakeTimer wake_;
};
}  // namespace

std::unique_ptr<WaitSource> SystemWaitSource() {
  return std::make_unique<SystemWait>();
}

TimedPoll::TimedPoll(WaitSource* source)
    : own_(source ? nullptr : SystemWaitSource()), source_(source ? *source : *own_) {}
TimedPoll::~TimedPoll() = default;

int TimedPoll::Wait(pollfd* fds, int n, std::optional<LocalMillis> until, LocalMillis now) {
  timeCame_ = false;
  n = std::clamp(n, 0, kMostFds);
  int timeout = WaitMillis(until, now, kLongestWait);
  bool brief = until && *until - now <= kShortWait && *until % kMinute != 0;
  if (!until) {
    source_.WakeCancel();
    watching_ = false;
  } else if (!brief) {
    source_.WakeAt(*until, now);
    watching_ = false;
  } else if (!watching_) {
    source_.WakeAt(now + kFarAhead, now);
    watching_ = true;
  }
  pollfd all[kMostFds + 1];
  std::copy_n(fds, n, all);
  bool timer = until && source_.WakeFd() >= 0;
  // A longer moment within the longest wait is the wake timer's alone: a poll
  // timeout behind it would be a second kernel timer set and stopped.
  if (timer && !brief && timeout < kLongestWait) timeout = -1;
  if (timer) all[n] = {source_.WakeFd(), POLLIN, 0};
  int ready = source_.Poll(all, static_cast<nfds_t>(n) + (timer ? 1 : 0), timeout);
  std::copy_n(all, n, fds);
  if (ready > 0 && timer && (all[n].revents & POLLIN)) {
    // Not read: the next wait sets the timer again, which clears what it
    // counted, so a wake-up costs no system call of its own.
    watching_ = false;
    timeCame_ = true;
    --ready;
  } else if (ready == 0 && brief) {
    timeCame_ = true;
  }
  return ready;
}
