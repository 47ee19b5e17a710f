/*
 * Keeps a flat list of window timers, each known by its window and id, and picks the one due next.
 * Set overwrites a matching entry, so a pair is not listed twice. The entries hold bare window
 * pointers, so a window must be taken out with KillAll before it is freed.
 */
#include "platform/window_system/timer_queue.h"

#include <algorithm>

#include "platform/window_system/window.h"

LocalMillis TimerQueue::NextDue(LocalMillis now, unsigned periodMs) {
  // Zero counts as 1 ms: the result must lie after now, or FireDue would pick the same timer for
  // ever.
  if (periodMs == 0) periodMs = 1;
  if (periodMs % 1000 != 0) return now + periodMs;
  LocalMillis p = periodMs;
  // floor division, so times before 1970 align too
  LocalMillis q = now >= 0 ? now / p : -((-now + p - 1) / p);
  // With a 10000 ms period, now = 12345 gives q = 1 and 20000; now = -1 gives q = -1 and 0.
  return (q + 1) * p;
}

void TimerQueue::Set(TWindow* w, unsigned id, unsigned periodMs, LocalMillis now) {
  LocalMillis due = NextDue(now, periodMs);
  for (Timer& t : timers_) {
    if (t.window == w && t.id == id) {
      t.period = periodMs;
      t.due = due;
      return;
    }
  }
  timers_.push_back(Timer{w, id, periodMs, due});
}

bool TimerQueue::Kill(TWindow* w, unsigned id) {
  auto it = std::find_if(timers_.begin(), timers_.end(),
                         [&](const Timer& t) { return t.window == w && t.id == id; });
  if (it == timers_.end()) return false;
  timers_.erase(it);
  return true;
}

void TimerQueue::KillAll(TWindow* w) {
  std::erase_if(timers_, [&](const Timer& t) { return t.window == w; });
}

bool TimerQueue::Has(TWindow* w, unsigned id) const {
  return std::any_of(timers_.begin(), timers_.end(),
                     [&](const Timer& t) { return t.window == w && t.id == id; });
}

std::optional<LocalMillis> TimerQueue::Earliest() const {
  std::optional<LocalMillis> e;
  if (held_) return e;
  for (const Timer& t : timers_)
    if (!e || t.due < *e) e = t.due;
  return e;
}

void TimerQueue::Realign(LocalMillis now) {
  for (Timer& t : timers_)
    if (t.due - now > static_cast<LocalMillis>(t.period)) t.due = now;
}

void TimerQueue::FireDue(LocalMillis now, const std::function<void()>& rescheduled) {
  if (held_) return;
  Realign(now);
  for (;;) {
    // Look afresh each time: a handler may set or kill timers.
    Timer* next = nullptr;
    for (Timer& t : timers_)
      if (t.due <= now && (!next || t.due < next->due)) next = &t;
    if (!next) return;
    next->due = NextDue(now, next->period);
    // Copied out first: a callback that sets or kills timers can move the entries and leave next
    // dangling.
    TWindow* w = next->window;
    unsigned id = next->id;
    if (rescheduled) rescheduled();
    w->Timer(id);
  }
}
