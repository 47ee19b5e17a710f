#include "platform/window_system/timed_poll.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>

#include "platform/os/local_time.h"

namespace {

// A pipe the test writes to when it wants input to be there.
struct Pipe {
  int fd[2] = {-1, -1};
  Pipe() { EXPECT_EQ(::pipe2(fd, O_CLOEXEC | O_NONBLOCK), 0); }
  ~Pipe() {
    ::close(fd[0]);
    ::close(fd[1]);
  }
};

// The local clock moves only when a wait would. A poll timeout ends a
// thousandth of its length late, as the kernel's does; the wake timer is
// readable at its moment itself, until it is set again or stopped.
class VirtualWait final : public WaitSource {
 public:
  explicit VirtualWait(LocalMillis now) : now_(now) {}
  LocalMillis Now() const { return now_; }
  int Poll(pollfd* fds, nfds_t n, int timeoutMs) override {
    int ready = ::poll(fds, n, 0);
    if (ready != 0 || timeoutMs == 0) return ready;
    bool watched = std::any_of(fds, fds + n, [&](const pollfd& p) { return p.fd == wake_.fd[0]; });
    LocalMillis end = timeoutMs < 0 ? kNever : now_ + timeoutMs + timeoutMs / 1000;
    if (watched && due_ && *due_ <= end) {
      now_ = std::max(now_, *due_);
      due_.reset();
      EXPECT_EQ(::write(wake_.fd[1], "w", 1), 1);
      return ::poll(fds, n, 0);
    }
    EXPECT_NE(end, kNever) << "a wait that nothing could end";
    now_ = end;
    return 0;
  }
  int WakeFd() const override { return wake_.fd[0]; }
  void WakeAt(LocalMillis due, LocalMillis) override {
    WakeCancel();
    due_ = due;
  }
  void WakeCancel() override {
    char c;
    while (::read(wake_.fd[0], &c, 1) == 1) {
    }
    due_.reset();
  }

 private:
  static constexpr LocalMillis kNever = INT64_MAX;
  LocalMillis now_;
  std::optional<LocalMillis> due_;
  Pipe wake_;
};

constexpr LocalMillis kStart = 1700000000000;

TEST(TimedPoll, TheWakeTimerEndsTheWaitAtTheMomentNotThePollTimeout) {
  VirtualWait clock(kStart);
  TimedPoll wait(&clock);
  Pipe input;
  pollfd fds[1] = {{input.fd[0], POLLIN, 0}};
  LocalMillis now = clock.Now();
  LocalMillis until = now + 1050;  // longer than a wait the poll timeout keeps
  EXPECT_EQ(wait.Wait(fds, 1, until, now), 0);
  EXPECT_TRUE(wait.TimeCame()) << "the wait ran out on its timeout, not on the wake timer";
  EXPECT_EQ(fds[0].revents, 0);
  EXPECT_EQ(clock.Now(), until) << "woke before the moment, or a poll timeout's thousandth late";
}

TEST(TimedPoll, AShortWaitForAMinutesStartEndsOnTheWakeTimerAtTheMoment) {
  // The tick of the fast clock at the minute, when an event is called, and
  // the ticks of the seconds beside it.
  constexpr LocalMillis kMinuteStart = (kStart / 60000 + 1) * 60000;
  struct Case {
    LocalMillis until;
    bool onTimer;
  };
  for (Case c : {Case{kMinuteStart, true}, Case{kMinuteStart - 1000, false},
                 Case{kMinuteStart + 1000, false}}) {
    VirtualWait clock(c.until - 1000);
    TimedPoll wait(&clock);
    Pipe input;
    pollfd fds[1] = {{input.fd[0], POLLIN, 0}};
    EXPECT_EQ(wait.Wait(fds, 1, c.until, clock.Now()), 0);
    EXPECT_TRUE(wait.TimeCame());
    // The poll timeout runs out a thousandth of its length late; the timer does not.
    EXPECT_EQ(clock.Now() == c.until, c.onTimer) << c.until - kMinuteStart;
  }
}

TEST(TimedPoll, OnTheSystemsClockAShortWaitEndsAtItsMoment) {
  TimedPoll wait;
  Pipe input;
  pollfd fds[1] = {{input.fd[0], POLLIN, 0}};
  LocalMillis now = SystemLocalNow();
  EXPECT_EQ(wait.Wait(fds, 1, now + 40, now), 0);
  EXPECT_TRUE(wait.TimeCame());
  EXPECT_GE(SystemLocalNow(), now + 40) << "woke before the moment";
  ASSERT_EQ(::write(input.fd[1], "k", 1), 1);
  EXPECT_EQ(wait.Wait(fds, 1, SystemLocalNow() + 3600000, SystemLocalNow()), 1);
  EXPECT_FALSE(wait.TimeCame());
}

TEST(TimedPoll, InputEndsTheWaitAndTheTimerStaysOutOfTheAnswer) {
  VirtualWait clock(kStart);
  TimedPoll wait(&clock);
  Pipe input, other;
  ASSERT_EQ(::write(input.fd[1], "k", 1), 1);
  pollfd fds[2] = {{other.fd[0], POLLIN, 0}, {input.fd[0], POLLIN, 0}};
  LocalMillis now = clock.Now();
  EXPECT_EQ(wait.Wait(fds, 2, now + 3600000, now), 1);
  EXPECT_FALSE(wait.TimeCame());
  EXPECT_EQ(fds[0].revents, 0);
  EXPECT_TRUE(fds[1].revents & POLLIN);
  // Without a moment only input ends it.
  EXPECT_EQ(wait.Wait(fds, 2, std::nullopt, clock.Now()), 1);
  EXPECT_FALSE(wait.TimeCame());
}

TEST(TimedPoll, AnEarlierMomentReplacesTheOneBefore) {
  VirtualWait clock(kStart);
  TimedPoll wait(&clock);
  Pipe input;
  ASSERT_EQ(::write(input.fd[1], "k", 1), 1);
  pollfd fds[1] = {{input.fd[0], POLLIN, 0}};
  LocalMillis now = clock.Now();
  // Left armed an hour ahead by a wait that input ended ...
  EXPECT_EQ(wait.Wait(fds, 1, now + 3600000, now), 1);
  char c;
  ASSERT_EQ(::read(input.fd[0], &c, 1), 1);
  // ... and set again for a moment close by: that one ends the wait.
  now = clock.Now();
  EXPECT_EQ(wait.Wait(fds, 1, now + 20, now), 0);
  EXPECT_TRUE(wait.TimeCame());
}

TEST(TimedPoll, AWakeUpThatCameDoesNotEndTheNextWait) {
  // A short wait and a long one, each after a wait the wake timer ended.
  for (LocalMillis next : {30, 1030}) {
    VirtualWait clock(kStart);
    TimedPoll wait(&clock);
    Pipe input;
    pollfd fds[1] = {{input.fd[0], POLLIN, 0}};
    LocalMillis now = clock.Now();
    EXPECT_EQ(wait.Wait(fds, 1, now + 1020, now), 0);
    ASSERT_TRUE(wait.TimeCame());
    // The next moment is waited for in full ...
    now = clock.Now();
    LocalMillis until = now + next;
    EXPECT_EQ(wait.Wait(fds, 1, until, now), 0);
    EXPECT_TRUE(wait.TimeCame());
    EXPECT_GE(clock.Now(), until) << "the wake-up before ended this wait at once";
    // ... and one without a moment is ended by input alone.
    ASSERT_EQ(::write(input.fd[1], "k", 1), 1);
    EXPECT_EQ(wait.Wait(fds, 1, std::nullopt, clock.Now()), 1);
    EXPECT_FALSE(wait.TimeCame());
  }
}

TEST(TimedPoll, ShortWaitsInARowEndAtTheirMoments) {
  // A tick of the fast clock after another, and input between them.
  VirtualWait clock(kStart);
  TimedPoll wait(&clock);
  Pipe input;
  pollfd fds[1] = {{input.fd[0], POLLIN, 0}};
  for (int i = 0; i < 3; ++i) {
    LocalMillis now = clock.Now();
    LocalMillis until = now + 40;
    EXPECT_EQ(wait.Wait(fds, 1, until, now), 0);
    EXPECT_TRUE(wait.TimeCame());
    EXPECT_GE(clock.Now(), until);
    ASSERT_EQ(::write(input.fd[1], "k", 1), 1);
    EXPECT_EQ(wait.Wait(fds, 1, clock.Now() + 1000, clock.Now()), 1);
    EXPECT_FALSE(wait.TimeCame());
    char c;
    ASSERT_EQ(::read(input.fd[0], &c, 1), 1);
  }
}

}  // namespace
