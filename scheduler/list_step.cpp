/*
 * Decides what the list does next through the caller's hooks and keeps no state between calls.
 * Recycling is tried first and also answers a change of day; running through the list does not.
 */
#include "scheduler/list_step.h"

#include <utility>

ListStep AdvanceList(bool dayChange, bool runList, bool recycle, const ListHooks& hooks) {
  // Its own refusals: a tick inside a reader's warning box may choose meanwhile.
  PassedOver refused;
  // Each refused text joins refused, which select receives on the next round, so the loop moves on
  // until an entry is armed, the armed event is kept, or there is no choice or text left.
  auto pick = [&](const std::function<int()>& choose, bool askArmed) -> ListStep {
    for (;;) {
      int i = choose();
      if (i == -1) return {};
      if (askArmed && hooks.armedFirst(i)) return {ListOutcome::KeptArmed, i};
      std::optional<std::string> text = hooks.entry(i);
      if (!text) return {};
      if (hooks.arm(i)) return {ListOutcome::Armed, i};
      // Refused, and never chosen again in this choice: the list goes on.
      refused.push_back(std::move(*text));
    }
  };
  if (recycle) {
    ListStep s = pick([&] { return hooks.select(NextTodayOrEveryDay, refused); }, dayChange);
    if (s.outcome != ListOutcome::Unchanged) return s;
    bool later = hooks.select(LaterDayOrEveryDay, {}) != -1;
    return {later ? ListOutcome::Waiting : ListOutcome::Exhausted, -1};
  }
  if (!runList || dayChange) return {};
  ListStep s = pick(
      [&] {
        // A later date is sought only when today has nothing left.
        int next = hooks.select(NextToday, refused);
        return next != -1 ? next : hooks.select(NextLaterDate, refused);
      },
      false);
  if (s.outcome == ListOutcome::Unchanged) s.outcome = ListOutcome::Exhausted;
  return s;
}

bool ArmedFirstOnDay(std::string_view armedDate, std::string_view armedTime, std::string_view day,
                     std::string_view entry) {
  // The comparison is strict: at equal times the list entry goes first.
  return !armedTime.empty() && armedDate == day && entry.size() >= 16 &&
         entry.substr(11, 5) > armedTime;
}
