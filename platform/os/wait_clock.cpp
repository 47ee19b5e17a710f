/*
 * Turns a deadline into the milliseconds left on whichever clock is used.
 */
#include "platform/os/wait_clock.h"

int WaitClock::MillisLeft(TimePoint until) {
  // Truncates: with 0.9 ms left this already gives 0, as if passed.
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

namespace {

class RealClock final : public WaitClock {
 public:
  TimePoint Now() override { return std::chrono::steady_clock::now(); }
  int Poll(pollfd* fds, nfds_t n, int timeoutMs) override { return ::poll(fds, n, timeoutMs); }
};

}  // namespace

WaitClock& RealWaitClock() {
  // Built once on first use, even when threads race here.
  static RealClock clock;
  return clock;
}
