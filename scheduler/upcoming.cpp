#include "scheduler/upcoming.h"

#include <optional>
#include <utility>

#include "fields/calendar_date.h"
#include "fields/entry_refusal.h"
#include "fields/recurrence.h"
#include "platform/text/utf8_text.h"
#include "scheduler/event_moment.h"
#include "scheduler/list_step.h"
#include "scheduler/next_event.h"

namespace {

// Days without a call the list may wait through: 29 February comes within eight years.
constexpr int kMostDaysWaited = 8 * 366;

}  // namespace

std::vector<UpcomingCall> Upcoming(const std::vector<std::string>& list, const UpcomingFrom& from,
                                   size_t count) {
  std::vector<UpcomingCall> calls;
  ListIndex index(list, from.year);
  std::optional<EventMoment> now = MomentOf(from.today, from.now, from.year);
  if (!now || count == 0) return calls;
  // The schedule as the advance step leaves it: the armed event, the day the
  // clock is in, and the moment the list is measured from.
  std::optional<UpcomingCall> armed;
  // The minute the armed event really runs, which is what is listed.
  EventMoment runs;
  long armedDay = 0;
  auto arm = [&](UpcomingCall c) {
    std::optional<EventMoment> at = RunMomentOf(c.date, c.time, from.year);
    if (!at) return false;
    runs = *at;
    armedDay = at->day;
    armed = std::move(c);
    return true;
  };
  // One whose minute has passed is the next tick's to miss, not a call to come.
  if (std::optional<EventMoment> at = RunMomentOf(from.date, from.time, from.year);
      at && !(*at < *now))
    arm({from.date, from.time, from.command});
  long day = now->day;
  std::string refDate, refTime, last = from.lastCalled;
  ListHooks hooks;
  hooks.select = [&](SelectMode mode, const PassedOver& passed) {
    return index.Select(mode, SelectPoint{refDate, refTime, last, from.year}, passed);
  };
  hooks.entry = [&](int i) -> std::optional<std::string> { return list[static_cast<size_t>(i)]; };
  hooks.arm = [&](int i) {
    const std::string& e = list[static_cast<size_t>(i)];
    if (EntryRefusal(e, from.year)) return false;
    // An every-day entry is armed for the day the list is measured from.
    bool everyDay = e.compare(1, 8, "00/00/00") == 0 || e[0] == '*';
    return arm({everyDay ? refDate : e.substr(1, 8), e.substr(11, 5), e.substr(18)});
  };
  hooks.armedFirst = [&](int i) {
    return armed &&
           ArmedFirstOnDay(armed->date, armed->time, DateTextOf(day), list[static_cast<size_t>(i)]);
  };
  int waited = 0;
  while (calls.size() < count) {
    if (armed && armedDay <= day) {
      // Called at its minute; the list moves on from it.
      calls.push_back({DateTextOf(runs.day), runs.time, armed->command});
      refDate = armed->date;
      refTime = last = armed->time;
      armed.reset();
      waited = 0;
      if (AdvanceList(false, from.runList, from.recycle, hooks).outcome == ListOutcome::Exhausted)
        break;
      continue;
    }
    if (!from.recycle) {
      // Only Recycle List arms anything at a change of day.
      if (!armed) break;
      day = armedDay;
      continue;
    }
    if (++waited > kMostDaysWaited) break;
    day = DayAfter(day);
    refDate = DateTextOf(day);
    refTime = "00:00";
    last.clear();
    if (AdvanceList(true, from.runList, from.recycle, hooks).outcome == ListOutcome::Exhausted)
      break;
  }
  return calls;
}

std::vector<std::string> UpcomingLines(const std::vector<UpcomingCall>& calls) {
  if (calls.empty()) return {"Nothing is armed, and the list arms nothing after it."};
  std::vector<std::string> lines;
  lines.reserve(calls.size());
  for (const UpcomingCall& c : calls)
    lines.push_back(c.date + "  " + c.time + "  " + ShownText(c.command));
  return lines;
}
