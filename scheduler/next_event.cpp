// Which schedule entry comes next: one pass over the list in one of five modes.
#include <cstring>
#include <optional>
#include <string>

#include "fields/calendar_date.h"
#include "platform/window_system/services.h"
#include "ui/event_dialog.h"

namespace {

// Date at offset 1 and time at offset 11, only what the entry has there.
std::string_view Field(const std::string& entry, size_t at, size_t length) {
  return at < entry.size() ? std::string_view(entry).substr(at, length) : std::string_view();
}

struct Candidate {
  int index = -1;
  std::string_view time;
  bool found() const { return index >= 0; }
};

}  // namespace

int TEventDialog::SelectNextEvent(SelectMode mode) const {
  // The clock, or the moment a walk through missed time has reached.
  const std::string todayText = RefDate[0] ? std::string(RefDate) : DateText();
  const std::string nowText = RefTime[0] ? std::string(RefTime) : ClockText().substr(0, 5);
  const std::string_view today = todayText, now = nowText, lastCalled = LastCalled;
  // "After today" is judged by the calendar; the text order puts months first.
  const int year = CurrentYear();
  const long todayDay = *CalendarDay(today, year);

  Candidate dated, everyDay;
  std::optional<long> earliestLater;
  int laterIndex = -1;
  for (int i = 0; i < CommandBox->GetCount(); ++i) {
    const std::string& entry = *CommandBox->Item(i);
    std::string_view date = Field(entry, 1, 8);
    std::string_view time = Field(entry, 11, 5);
    bool usable = time >= now && time > lastCalled;
    switch (mode) {
      case NextToday:
        if (!dated.found() && date == today && usable) dated = {i, time};
        break;
      case NextTodayOrEveryDay:
        if (!everyDay.found() && date == "00/00/00" && usable)
          everyDay = {i, time};
        else if (!dated.found() && date == today && usable)
          dated = {i, time};
        break;
      case NextLaterDate:
        // The earliest later date; the first in list order among equals.
        if (std::optional<long> d = CalendarDay(date, year);
            d && *d > todayDay && (!earliestLater || *d < *earliestLater)) {
          earliestLater = d;
          laterIndex = i;
        }
        break;
      case LaterDayOrEveryDay:
        if (!everyDay.found() && date == "00/00/00" && time >= "00:00")
          everyDay = {i, time};
        else if (!dated.found()) {
          std::optional<long> d = CalendarDay(date, year);
          if (d && *d > todayDay) dated = {i, time};
        }
        break;
      case FirstEveryDay:
        if (date == "00/00/00") return i;
        break;
    }
  }
  if (mode == NextLaterDate) return laterIndex;
  if (!dated.found() && !everyDay.found()) return -1;
  if (!everyDay.found()) return dated.index;
  if (!dated.found()) return everyDay.index;
  // A tie goes to the every-day entry.
  return dated.time < everyDay.time ? dated.index : everyDay.index;
}
