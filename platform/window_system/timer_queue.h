// Window timers. Which timer is due next lives here; a back end only wakes
// the window system at the right moment.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "platform/window_system/desktop.h"

class TWindow;

class TimerQueue {
 public:
  // Whole-second periods fire on the wall clock's boundaries (a 10 s timer
  // just after :00, :10, ...); others after their period.
  static LocalMillis NextDue(LocalMillis now, unsigned periodMs);

  void Set(TWindow* w, unsigned id, unsigned periodMs, LocalMillis now);
  bool Kill(TWindow* w, unsigned id);
  void KillAll(TWindow* w);
  bool Has(TWindow* w, unsigned id) const;
  std::optional<LocalMillis> Earliest() const;
  // Fires every timer due at now, earliest first. Each expiry schedules the
  // next from now before its handler runs, so a nested loop sees it pending;
  // a timer set inside a handler waits for the next pass. A timer due further
  // ahead than its period (the clock was set back) fires at once.
  // rescheduled runs before each handler, so a back end can wake for the next
  // expiry while that handler waits in a box.
  void FireDue(LocalMillis now, const std::function<void()>& rescheduled = {});
  // Timers due further ahead than their period (the clock was set back) are due
  // at now: the tick sees the new time at once, not a period later, and the
  // next expiries keep the boundaries of the new time.
  void Realign(LocalMillis now);
  size_t Count() const { return timers_.size(); }
  // From now on no timer fires and none is due: the program is ending.
  void Hold() { held_ = true; }

 private:
  struct Timer {
    TWindow* window;
    unsigned id;
    unsigned period;
    LocalMillis due;
  };
  std::vector<Timer> timers_;
  bool held_ = false;
};
