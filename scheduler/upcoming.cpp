#include "scheduler/upcoming.h"

#include <optional>

#include "fields/calendar_date.h"
#include "fields/entry_text.h"
#include "fields/recurrence.h"
#include "scheduler/event_moment.h"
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
  // The moment the list measures from, and the minute last called.
  std::string date = from.today, time = from.now, last = from.lastCalled;
  std::optional<EventMoment> armed = MomentOf(from.date, from.time, from.year);
  bool afterCall = false;
  PassedOver refused;
  auto firstOfDay = [&](long day) {
    std::string d = DateTextOf(day);
    return index.Select(NextTodayOrEveryDay, SelectPoint{d, "00:00", "", from.year});
  };
  bool armedFirst = armed && !(*armed < *now);
  if (armedFirst && from.recycle && armed->day > now->day) {
    // With Recycle List each change of day arms the list's choice in its place,
    // but on its own day a choice due after it: it goes first there.
    for (long day = DayAfter(now->day), before = now->day; day <= armed->day;
         before = day, day = DayAfter(day)) {
      int i = firstOfDay(day);
      if (i == -1) continue;
      bool handFirst =
          day == armed->day && list[static_cast<size_t>(i)].compare(11, 5, from.time) > 0;
      if (handFirst) break;
      armedFirst = false;
      date = DateTextOf(before);
      break;
    }
  }
  if (armedFirst) {
    calls.push_back({from.date, from.time, from.command});
    date = from.date;
    time = last = from.time;
    afterCall = true;
  }
  // As the advance step does: after a call the list moves on from its minute;
  // an entry the readers refuse is passed over.
  auto choose = [&](SelectMode first, SelectMode second) {
    for (;;) {
      SelectPoint at{date, time, last, from.year};
      int i = index.Select(first, at, refused);
      if (i == -1 && second != first) i = index.Select(second, at, refused);
      if (i == -1 || !EntryRefusal(list[static_cast<size_t>(i)], from.year)) return i;
      refused.push_back(list[static_cast<size_t>(i)]);
    }
  };
  int waited = 0;
  while (calls.size() < count) {
    if (from.runList && !from.recycle) {
      if (!afterCall) break;  // the list moves on only after a call
      int i = choose(NextToday, NextLaterDate);
      if (i == -1) break;
      const std::string& e = list[static_cast<size_t>(i)];
      calls.push_back({e.substr(1, 8), e.substr(11, 5), e.substr(18)});
    } else if (from.recycle) {
      int i = afterCall || waited > 0 ? choose(NextTodayOrEveryDay, NextTodayOrEveryDay) : -1;
      if (i == -1) {
        // Nothing more today: the next change of day, if any day has something.
        if (index.Select(LaterDayOrEveryDay, SelectPoint{date, "00:00", "", from.year}) == -1 ||
            ++waited > kMostDaysWaited)
          break;
        std::optional<long> day = CalendarDay(date, from.year);
        if (!day) break;
        date = DateTextOf(DayAfter(*day));
        time = "00:00";
        last.clear();
        refused.clear();
        continue;
      }
      const std::string& e = list[static_cast<size_t>(i)];
      bool everyDay = e.compare(1, 8, "00/00/00") == 0 || e[0] == '*';
      calls.push_back({everyDay ? date : e.substr(1, 8), e.substr(11, 5), e.substr(18)});
      waited = 0;
    } else {
      break;
    }
    // After this call the list moves on from its minute.
    date = calls.back().date;
    time = last = calls.back().time;
    refused.clear();
    afterCall = true;
  }
  return calls;
}
