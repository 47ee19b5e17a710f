// Late calls after a gap, one at a time: the next starts within a second of
// the end of the one before, or once that one has run for kLateWait while
// it still runs. A long gap over a long list never starts everything at once.
#pragma once

#include <cstddef>
#include <deque>
#include <string>

inline constexpr unsigned kLateTimerId = 0x8003;
inline constexpr long long kLateWaitMs = 60LL * 1000;

struct LateCall {
  std::string command, date, time;
};

struct LateQueue {
  // The calls still to make, in time order.
  std::deque<LateCall> calls;
  // The count of starts the call before had to reach: until then it has not
  // started (its countdown is still open).
  size_t startsBefore = 0;
  // The list ran out in the walk: told once the queue is done.
  int exhausted = 0;
};
