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
  LocalMillis until = now + 50;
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

}  // namespace
