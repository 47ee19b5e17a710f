#include "platform/window_system/event_loop.h"

#include <algorithm>

#include "platform/window_system/application.h"

std::optional<LocalMillis> FireDueTimers(Desktop& desk) {
  // The next expiry is known before a handler runs, so a box or dialog it
  // opens runs its loop with the clock going on.
  TApplication* app = desk.Application();
  if (!app) return std::nullopt;
  TimerQueue& timers = app->GetPlatform().timers;
  TApplication::TimerScope scope(*app);
  timers.FireDue(desk.Now(), [&desk] { desk.TimersChanged(); });
  return timers.Earliest();
}

int WaitMillis(std::optional<LocalMillis> until, LocalMillis now, int capMs) {
  if (!until) return -1;
  // Now() is rounded down, so this wait never ends before the boundary.
  LocalMillis wait = *until - now;
  return static_cast<int>(std::clamp<LocalMillis>(wait, 0, capMs));
}

void RunMessageLoop(Desktop& desk, const std::function<bool()>& done,
                    const std::function<void(std::optional<LocalMillis> until)>& wait) {
  while (!done()) {
    auto next = FireDueTimers(desk);
    if (done()) break;
    wait(next);
  }
}
