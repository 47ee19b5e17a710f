#include "platform/window_system/timed_poll.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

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

TEST(TimedPoll, TheWakeTimerEndsTheWaitAtTheMomentNotThePollTimeout) {
  TimedPoll wait;
  Pipe input;
  pollfd fds[1] = {{input.fd[0], POLLIN, 0}};
  LocalMillis now = SystemLocalNow();
  LocalMillis until = now + 1050;  // longer than a wait the poll timeout keeps
  EXPECT_EQ(wait.Wait(fds, 1, until, now), 0);
  EXPECT_TRUE(wait.TimeCame()) << "the wait ran out on its timeout, not on the wake timer";
  EXPECT_EQ(fds[0].revents, 0);
  EXPECT_GE(SystemLocalNow(), until) << "woke before the moment";
}

TEST(TimedPoll, InputEndsTheWaitAndTheTimerStaysOutOfTheAnswer) {
  TimedPoll wait;
  Pipe input, other;
  ASSERT_EQ(::write(input.fd[1], "k", 1), 1);
  pollfd fds[2] = {{other.fd[0], POLLIN, 0}, {input.fd[0], POLLIN, 0}};
  LocalMillis now = SystemLocalNow();
  EXPECT_EQ(wait.Wait(fds, 2, now + 3600000, now), 1);
  EXPECT_FALSE(wait.TimeCame());
  EXPECT_EQ(fds[0].revents, 0);
  EXPECT_TRUE(fds[1].revents & POLLIN);
  // Without a moment only input ends it.
  EXPECT_EQ(wait.Wait(fds, 2, std::nullopt, SystemLocalNow()), 1);
  EXPECT_FALSE(wait.TimeCame());
}

TEST(TimedPoll, AnEarlierMomentReplacesTheOneBefore) {
  TimedPoll wait;
  Pipe input;
  ASSERT_EQ(::write(input.fd[1], "k", 1), 1);
  pollfd fds[1] = {{input.fd[0], POLLIN, 0}};
  LocalMillis now = SystemLocalNow();
  // Left armed an hour ahead by a wait that input ended ...
  EXPECT_EQ(wait.Wait(fds, 1, now + 3600000, now), 1);
  char c;
  ASSERT_EQ(::read(input.fd[0], &c, 1), 1);
  // ... and set again for a moment close by: that one ends the wait.
  now = SystemLocalNow();
  EXPECT_EQ(wait.Wait(fds, 1, now + 20, now), 0);
  EXPECT_TRUE(wait.TimeCame());
}

TEST(TimedPoll, AWakeUpThatCameDoesNotEndTheNextWait) {
  // A short wait and a long one, each after a wait the wake timer ended.
  for (LocalMillis next : {30, 1030}) {
    TimedPoll wait;
    Pipe input;
    pollfd fds[1] = {{input.fd[0], POLLIN, 0}};
    LocalMillis now = SystemLocalNow();
    EXPECT_EQ(wait.Wait(fds, 1, now + 1020, now), 0);
    ASSERT_TRUE(wait.TimeCame());
    // The next moment is waited for in full ...
    now = SystemLocalNow();
    LocalMillis until = now + next;
    EXPECT_EQ(wait.Wait(fds, 1, until, now), 0);
    EXPECT_TRUE(wait.TimeCame());
    EXPECT_GE(SystemLocalNow(), until) << "the wake-up before ended this wait at once";
    // ... and one without a moment is ended by input alone.
    ASSERT_EQ(::write(input.fd[1], "k", 1), 1);
    EXPECT_EQ(wait.Wait(fds, 1, std::nullopt, SystemLocalNow()), 1);
    EXPECT_FALSE(wait.TimeCame());
  }
}

TEST(TimedPoll, ShortWaitsInARowEndAtTheirMoments) {
  // A tick of the fast clock after another, and input between them.
  TimedPoll wait;
  Pipe input;
  pollfd fds[1] = {{input.fd[0], POLLIN, 0}};
  for (int i = 0; i < 3; ++i) {
    LocalMillis now = SystemLocalNow();
    LocalMillis until = now + 40;
    EXPECT_EQ(wait.Wait(fds, 1, until, now), 0);
    EXPECT_TRUE(wait.TimeCame());
    EXPECT_GE(SystemLocalNow(), until);
    ASSERT_EQ(::write(input.fd[1], "k", 1), 1);
    EXPECT_EQ(wait.Wait(fds, 1, SystemLocalNow() + 1000, SystemLocalNow()), 1);
    EXPECT_FALSE(wait.TimeCame());
    char c;
    ASSERT_EQ(::read(input.fd[0], &c, 1), 1);
  }
}

}  // namespace
