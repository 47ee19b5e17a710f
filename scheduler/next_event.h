// Which schedule entry comes next: a pure function of the sorted list and of
// the moment it is measured from, so that every caller gets the same answer.
#pragma once

#include <string>
#include <string_view>
#include <vector>

enum SelectMode : int {
  NextToday = 101,
  NextTodayOrEveryDay = 102,
  NextLaterDate = 103,
  LaterDayOrEveryDay = 104,
  FirstEveryDay = 105,
};

// The moment a choice is measured from.
struct SelectPoint {
  std::string_view today;       // MM/DD/YY, a calendar date
  std::string_view now;         // HH:MM
  std::string_view lastCalled;  // HH:MM or empty
  int year;                     // the two-digit years are read around it
};

// Entries refused while this choice was being made, by their text: they are
// passed over and the choice goes on to the next one.
using PassedOver = std::vector<std::string>;

// The index of the chosen entry, -1 when none qualifies. Among the entries
// that qualify for a kind the earliest time wins, and among equal times the
// first in list order (in a sorted list, simply the first that qualifies).
int SelectEntry(const std::vector<std::string>& list, SelectMode mode, const SelectPoint& at,
                const PassedOver& passed = {});

// The same choices over the same list in logarithmic time, for a walk that
// asks many of them of a list that does not change meanwhile.
class ListIndex {
 public:
  ListIndex(const std::vector<std::string>& list, int year);
  int Select(SelectMode mode, const SelectPoint& at, const PassedOver& passed = {}) const;

 private:
  struct Item {
    long day;  // YYYYMMDD; 0 for the every-day date
    std::string_view time;
    int index;
  };
  // The first usable item of [from, to) at or after the point, or nullptr.
  const Item* FirstUsable(const std::vector<Item>& items, size_t from, size_t to,
                          const SelectPoint& at, const PassedOver& passed) const;

  const std::vector<std::string>& list_;
  int year_;
  std::vector<Item> everyDay_;  // by time, then index
  // The recurring entries of each form, by time, then index.
  struct Recurrence {
    std::string_view form;
    std::vector<Item> items;
  };
  std::vector<Recurrence> recurring_;
  std::vector<Item> dated_;  // by day, time, index
  // The least index of dated_[k..]; of the every-day entries timed 00:00 or later.
  std::vector<int> datedLeastFrom_;
  int everyDayFromMidnight_ = -1;
  int firstEveryDay_ = -1;
};
