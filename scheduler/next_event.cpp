#include "scheduler/next_event.h"

#include <algorithm>
#include <optional>

#include "fields/calendar_date.h"
#include "fields/recurrence.h"
#include "scheduler/event_moment.h"

namespace {

// Date at offset 1 and time at offset 11, only what the entry has there.
std::string_view Field(std::string_view entry, size_t at, size_t length) {
  // The test comes first because substr throws when the start lies past the end; a short line
  // gives a shorter or empty field instead.
  return at < entry.size() ? entry.substr(at, length) : std::string_view();
}

// A recurring entry's form, empty for any other line.
std::string_view Recurring(std::string_view entry) {
  // The asterisk alone is not enough: a line whose form is no recurrence is judged by its date
  // field like any other.
  if (entry.empty() || entry[0] != '*') return {};
  std::string_view form = FieldForm(Field(entry, 1, 8));
  return IsRecurrence(form) ? form : std::string_view();
}

// Times are HH:MM, so text order is clock order. With now and lastCalled both 09:00, an entry at
// 09:00 is refused and one at 09:01 is usable; an empty lastCalled holds back nothing.
bool Usable(std::string_view time, const SelectPoint& at) {
  return time >= at.now && time > at.lastCalled;
}

// The point with now moved back over a gap that ends at now: entries timed
// in the minutes the clock skipped run now (RunMoment), so they are still to come.
SelectPoint RunningFrom(const SelectPoint& point, long day, std::string& now) {
  if (day == 0) return point;
  now = FirstTimeRunningAt(day, point.now);
  SelectPoint at = point;
  at.now = now;
  return at;
}

// Entries are matched by their full text, not their index, so one refusal passes over identical
// lines too.
bool Passed(std::string_view entry, const PassedOver& passed) {
  return !passed.empty() && std::find(passed.begin(), passed.end(), entry) != passed.end();
}

// The time is a view into the list's own text, so a candidate must not outlive the list.
struct Candidate {
  int index = -1;
  std::string_view time;
  long day = 0;
  bool found() const { return index >= 0; }
};

// The earliest time wins; the list order keeps the first of equal times.
void Offer(Candidate& c, int i, std::string_view time, long day = 0) {
  // The day decides before the time: 21:00 on one day beats 08:00 on the next. Callers that
  // compare within a single day leave it at 0.
  if (!c.found() || day < c.day || (day == c.day && time < c.time)) c = {i, time, day};
}

// The list is sorted, so the entries of one date, or of one recurring form,
// stand together: each is read once for its run, not once for each entry.
class DayOfDate {
 public:
  explicit DayOfDate(int year) : year_(year) {}
  std::optional<long> operator()(std::string_view date) {
    if (!known_ || date != date_) {
      known_ = true;
      date_ = date;
      day_ = CalendarDay(date, year_);
    }
    return day_;
  }

 private:
  int year_;
  bool known_ = false;
  std::string_view date_;
  std::optional<long> day_;
};

// A line's recurring form (Recurring) and whether it names the day, read once for a run of one
// form.
class FormOnDay {
 public:
  explicit FormOnDay(long day) : day_(day) {}
  // The form of entry, empty for a line that is not recurring.
  std::string_view Form(std::string_view entry) {
    if (entry.empty() || entry[0] != '*') return {};
    std::string_view field = Field(entry, 1, 8);
    if (!known_ || field != field_) {
      known_ = true;
      field_ = field;
      form_ = Recurring(entry);
      checked_ = false;
    }
    return form_;
  }
  // Whether the form Form last gave names the day.
  bool Recurs() {
    if (!checked_) {
      checked_ = true;
      recurs_ = RecursOn(form_, day_);
    }
    return recurs_;
  }

 private:
  long day_;
  bool known_ = false, checked_ = false, recurs_ = false;
  std::string_view field_, form_;
};

// When neither kind was found this gives -1, the index of the empty dated candidate.
int FinalChoice(const Candidate& dated, const Candidate& everyDay) {
  if (!everyDay.found()) return dated.index;
  if (!dated.found()) return everyDay.index;
  // A tie goes to the every-day entry.
  return dated.time < everyDay.time ? dated.index : everyDay.index;
}

}  // namespace

int SelectEntry(const std::vector<std::string>& list, SelectMode mode, const SelectPoint& point,
                const PassedOver& passed) {
  // "After today" is judged by the calendar; the text order puts months first.
  const long todayDay = CalendarDay(point.today, point.year).value_or(0);
  std::string now;
  const SelectPoint at = RunningFrom(point, todayDay, now);
  Candidate dated, everyDay;
  DayOfDate dayOf(at.year);
  FormOnDay forms(todayDay);
  const int count = static_cast<int>(list.size());
  for (int i = 0; i < count; ++i) {
    const std::string& entry = list[static_cast<size_t>(i)];
    std::string_view date = Field(entry, 1, 8);
    std::string_view time = Field(entry, 11, 5);
    // On the days it names a recurring entry is an every-day entry. Only the
    // modes that tell the kinds apart read the form.
    std::string_view form;
    auto everyDayKind = [&] {
      form = forms.Form(entry);
      return date == "00/00/00" || !form.empty();
    };
    switch (mode) {
      case NextToday:
        if (date == at.today && Usable(time, at) && !Passed(entry, passed)) Offer(dated, i, time);
        break;
      case NextTodayOrEveryDay:
        if (everyDayKind()) {
          if ((form.empty() || forms.Recurs()) && Usable(time, at) && !Passed(entry, passed))
            Offer(everyDay, i, time);
        } else if (date == at.today && Usable(time, at) && !Passed(entry, passed)) {
          Offer(dated, i, time);
        }
        break;
      case NextLaterDate:
        if (std::optional<long> d = dayOf(date); d && *d > todayDay && !Passed(entry, passed))
          Offer(dated, i, time, *d);
        break;
      case LaterDayOrEveryDay:
        // Only found or not found counts: the first of each kind, whatever its time.
        if (everyDayKind()) {
          if (!everyDay.found() && time >= "00:00") everyDay = {i, time};
        } else if (!dated.found()) {
          std::optional<long> d = dayOf(date);
          if (d && *d > todayDay) dated = {i, time};
        }
        break;
      case FirstEveryDay:
        if (everyDayKind()) return i;
        break;
    }
  }
  if (mode == NextToday || mode == NextLaterDate) return dated.index;
  return FinalChoice(dated, everyDay);
}

// The items hold views into the caller's list, so that list must stay alive and unchanged as long
// as the index is used.
ListIndex::ListIndex(const std::vector<std::string>& list, int year) : list_(list), year_(year) {
  for (int i = 0; i < static_cast<int>(list.size()); ++i) {
    std::string_view entry = list[static_cast<size_t>(i)];
    std::string_view date = Field(entry, 1, 8), time = Field(entry, 11, 5);
    if (std::string_view form = Recurring(entry); !form.empty()) {
      // Entries of one form share a group, so a selection asks only once per form whether it names
      // the day.
      auto group = std::find_if(recurring_.begin(), recurring_.end(),
                                [&](const Recurrence& r) { return r.form == form; });
      if (group == recurring_.end()) group = recurring_.insert(recurring_.end(), {form, {}});
      group->items.push_back({0, time, i});
      if (firstEveryDay_ < 0) firstEveryDay_ = i;
      if (everyDayFromMidnight_ < 0 && time >= "00:00") everyDayFromMidnight_ = i;
    } else if (date == "00/00/00") {
      // Day 0 for all of them leaves the sort to time and then list index.
      everyDay_.push_back({0, time, i});
      if (firstEveryDay_ < 0) firstEveryDay_ = i;
      // Taken during the pass, before any sorting, so it is the first such entry in list order and
      // not the earliest by time.
      if (everyDayFromMidnight_ < 0 && time >= "00:00") everyDayFromMidnight_ = i;
    } else if (std::optional<long> d = CalendarDay(date, year)) {
      // A line whose date cannot be read enters no group and is never chosen through the index.
      dated_.push_back({*d, time, i});
    }
  }
  // The index comes last so that entries of equal day and time keep their list order.
  auto order = [](const Item& a, const Item& b) {
    if (a.day != b.day) return a.day < b.day;
    if (a.time != b.time) return a.time < b.time;
    return a.index < b.index;
  };
  // A sorted list is in this order already, but for lines edited by hand.
  if (!std::is_sorted(everyDay_.begin(), everyDay_.end(), order))
    std::sort(everyDay_.begin(), everyDay_.end(), order);
  if (!std::is_sorted(dated_.begin(), dated_.end(), order))
    std::sort(dated_.begin(), dated_.end(), order);
  for (Recurrence& r : recurring_)
    if (!std::is_sorted(r.items.begin(), r.items.end(), order))
      std::sort(r.items.begin(), r.items.end(), order);
  // Slot k holds the smallest list index from dated_[k] to the end. Sorted items with indexes 4,
  // 2, 7 give 2, 2, 7, -1; the extra last slot answers a search that runs past every dated entry.
  datedLeastFrom_.assign(dated_.size() + 1, -1);
  for (size_t k = dated_.size(); k-- > 0;) {
    int after = datedLeastFrom_[k + 1];
    datedLeastFrom_[k] = after < 0 ? dated_[k].index : std::min(after, dated_[k].index);
  }
}

// The range must be in time order, so a range of dated items may cover one day only.
const ListIndex::Item* ListIndex::FirstUsable(const std::vector<Item>& items, size_t from,
                                              size_t to, const SelectPoint& at,
                                              const PassedOver& passed) const {
  // Usable is time >= now and time > lastCalled: one bound, the stricter.
  auto begin = items.begin() + static_cast<long>(from), end = items.begin() + static_cast<long>(to);
  // With now 09:00 and lastCalled 08:30 the search starts at 09:00 itself; with lastCalled 09:00
  // it starts after every 09:00 entry.
  auto it = at.lastCalled >= at.now
                ? std::upper_bound(begin, end, at.lastCalled,
                                   [](std::string_view t, const Item& x) { return t < x.time; })
                : std::lower_bound(begin, end, at.now,
                                   [](const Item& x, std::string_view t) { return x.time < t; });
  for (; it != end; ++it)
    if (!Passed(list_[static_cast<size_t>(it->index)], passed)) return &*it;
  return nullptr;
}

int ListIndex::Select(SelectMode mode, const SelectPoint& point, const PassedOver& passed) const {
  const long todayDay = CalendarDay(point.today, point.year).value_or(0);
  std::string now;
  const SelectPoint at = RunningFrom(point, todayDay, now);
  auto byDay = [](const Item& x, long d) { return x.day < d; };
  auto dayFirst = [&](long d) {
    return static_cast<size_t>(std::lower_bound(dated_.begin(), dated_.end(), d, byDay) -
                               dated_.begin());
  };
  Candidate dated, everyDay;
  switch (mode) {
    case NextToday:
    case NextTodayOrEveryDay:
      if (const Item* x =
              FirstUsable(dated_, dayFirst(todayDay), dayFirst(todayDay + 1), at, passed))
        dated = {x->index, x->time};
      if (mode == NextToday) return dated.index;
      if (const Item* x = FirstUsable(everyDay_, 0, everyDay_.size(), at, passed))
        everyDay = {x->index, x->time};
      // Each form that names today offers its earliest usable entry.
      for (const Recurrence& r : recurring_) {
        if (!RecursOn(r.form, todayDay)) continue;
        const Item* x = FirstUsable(r.items, 0, r.items.size(), at, passed);
        if (x && (!everyDay.found() || x->time < everyDay.time ||
                  (x->time == everyDay.time && x->index < everyDay.index)))
          everyDay = {x->index, x->time};
      }
      return FinalChoice(dated, everyDay);
    case NextLaterDate:
      // Days as YYYYMMDD: the next number up is no later than the next day.
      for (size_t k = dayFirst(todayDay + 1); k < dated_.size(); ++k)
        if (!Passed(list_[static_cast<size_t>(dated_[k].index)], passed)) return dated_[k].index;
      return -1;
    case LaterDayOrEveryDay: {
      int d = datedLeastFrom_[dayFirst(todayDay + 1)];
      if (d >= 0) dated = {d, Field(list_[static_cast<size_t>(d)], 11, 5)};
      if (everyDayFromMidnight_ >= 0)
        everyDay = {everyDayFromMidnight_,
                    Field(list_[static_cast<size_t>(everyDayFromMidnight_)], 11, 5)};
      return FinalChoice(dated, everyDay);
    }
    case FirstEveryDay:
      return firstEveryDay_;
  }
  return -1;
}
