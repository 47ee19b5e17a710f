// The system's local clock and wake timer, but a test may move the clock on
// to the next timer's moment: the seconds it waits for pass at once, while
// everything else keeps the real time.
#pragma once

#include <algorithm>
#include <optional>

#include "platform/window_system/timed_poll.h"
#include "platform/window_system/wake_timer.h"

class SkippingWait final : public WaitSource {
 public:
  LocalMillis LocalNow() override { return SystemLocalNow(true) + skipped_; }
  int Poll(pollfd* fds, nfds_t n, int timeoutMs) override { return ::poll(fds, n, timeoutMs); }
  int WakeFd() const override { return wake_.Fd(); }
  void WakeAt(LocalMillis due, LocalMillis) override {
    due_ = due;
    Arm();
  }
  void WakeCancel() override {
    due_.reset();
    wake_.Cancel();
  }
  void WakeTaken() override { wake_.Acknowledge(); }
  // Moves the clock on to the moment the wake timer waits for, which then
  // comes at once (nothing when none is set).
  void SkipToWake() {
    if (!due_) return;
    skipped_ = std::max(skipped_, *due_ - SystemLocalNow(true));
    Arm();
  }

 private:
  // The real timer at the moment the skipped clock waits for.
  void Arm() { wake_.At(*due_ - skipped_, SystemLocalNow(true)); }

  WakeTimer wake_;
  std::optional<LocalMillis> due_;
  LocalMillis skipped_ = 0;
};
