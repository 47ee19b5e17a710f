#include "platform/window_system/timed_poll.h"

#include <algorithm>

#include "platform/window_system/event_loop.h"

namespace {
// A wait is measured again at least this often, so that a change of zone or
// daylight-saving time moves a far moment.
constexpr LocalMillis kLongestWait = 60000;
}  // namespace

int TimedPoll::Wait(pollfd* fds, int n, std::optional<LocalMillis> until, LocalMillis now) {
  timeCame_ = false;
  n = std::clamp(n, 0, kMostFds);
  // Without a wake timer the poll timeout alone keeps the time; with one it
  // only stands behind it: it never runs out before the timer fires.
  int timeout = WaitMillis(until, now, kLongestWait);
  if (until)
    wake_.At(*until, now);
  else
    wake_.Cancel();
  pollfd all[kMostFds + 1];
  std::copy_n(fds, n, all);
  bool timer = until && wake_.Fd() >= 0;
  if (timer) all[n] = {wake_.Fd(), POLLIN, 0};
  int ready = ::poll(all, static_cast<nfds_t>(n) + (timer ? 1 : 0), timeout);
  std::copy_n(all, n, fds);
  if (ready > 0 && timer && (all[n].revents & POLLIN)) {
    wake_.Acknowledge();
    timeCame_ = true;
    --ready;
  }
  return ready;
}
