/*
 * Checks the wake timer on the system's own clock by polling its descriptor, which is readable
 * from the set moment until acknowledged and stays quiet once cancelled.
 */
#include "platform/window_system/wake_timer.h"

#include <gtest/gtest.h>
#include <poll.h>

#include "platform/os/local_time.h"

namespace {

// waitMs is only an upper limit, as poll returns once the timer fires; 0 asks how things stand
// now.
bool Readable(const WakeTimer& t, int waitMs) {
  pollfd p{t.Fd(), POLLIN, 0};
  return ::poll(&p, 1, waitMs) == 1;
}

TEST(WakeTimer, FiresAtItsMomentNotBefore) {
  WakeTimer t;
  ASSERT_GE(t.Fd(), 0);
  LocalMillis now = SystemLocalNow();
  t.At(now + 60000, now);
  EXPECT_FALSE(Readable(t, 0)) << "a minute ahead, yet already due";
  now = SystemLocalNow();
  t.At(now + 20, now);  // set again: the earlier moment no longer counts
  ASSERT_TRUE(Readable(t, 10000)) << "never fired";
  EXPECT_GE(SystemLocalNow(), now + 20) << "fired before its moment";
  t.Acknowledge();
  EXPECT_FALSE(Readable(t, 0)) << "still readable once acknowledged";
}

TEST(WakeTimer, APastMomentFiresAtOnceAndCancelStopsIt) {
  WakeTimer t;
  LocalMillis now = SystemLocalNow();
  t.At(now - 5000, now);
  EXPECT_TRUE(Readable(t, 10000));
  t.Acknowledge();
  now = SystemLocalNow();
  t.At(now + 100, now);
  t.Cancel();
  // Waits well past the 100 ms, so a timer still armed would show.
  EXPECT_FALSE(Readable(t, 300)) << "fired after it was cancelled";
}

}  // namespace
