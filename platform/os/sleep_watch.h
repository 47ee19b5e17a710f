// The machine's sleep, as logind tells of it on the system bus. While the
// watch runs it holds a "sleep" delay inhibitor, so that logind waits for us
// before the machine sleeps; at PrepareForSleep(true) the main loop is woken
// (see shutdown_signals.h) to write what must last, and says ReadyForSleep,
// which lets the inhibitor go at once. At PrepareForSleep(false) the
// inhibitor is taken again and the main loop is woken for the time it did not
// see. The bus is talked to on a thread of its own, so a slow bus never holds
// the loop; and logind is never held back longer than kMostSleepDelayMs.
// Without a system bus or logind on it the watch does nothing and says nothing.
#pragma once

#include <memory>
#include <vector>

// What we may hold sleep back at most, whatever the main loop is doing.
inline constexpr int kMostSleepDelayMs = 2000;

class SleepWatch {
 public:
  // Starts watching the bus at $DBUS_SYSTEM_BUS_ADDRESS, else the system's own.
  SleepWatch();
  ~SleepWatch();
  SleepWatch(const SleepWatch&) = delete;
  SleepWatch& operator=(const SleepWatch&) = delete;

  // The bus thread; its own file's business.
  struct Thread;

 private:
  std::unique_ptr<Thread> thread_;
};

enum class SleepChange { Sleeping, Resumed };

// The main loop: the changes posted since the last call, in their order.
std::vector<SleepChange> TakeSleepChanges();
// The main loop: what must last is written; the inhibitor may go (safe when
// no watch runs).
void ReadyForSleep();
