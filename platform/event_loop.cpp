/*
 * Fires due timers and waits in turn until done() holds, testing it again after the timers because
 * one may have satisfied it.
 */
#include "platform/event_loop.h"

#include "platform/services.h"

std::optional<LocalMillis> FireDueTimers(Desktop& desk) {
  Sys().timers.FireDue(desk.Now());
  return Sys().timers.Earliest();
}

void RunMessageLoop(Desktop& desk, const std::function<bool()>& done,
                    const std::function<void(std::optional<LocalMillis> until)>& wait) {
  while (!done()) {
    auto next = FireDueTimers(desk);
    if (done()) break;
    wait(next);
  }
}
