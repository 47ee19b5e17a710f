#include "scheduler/schedule_model.h"

#include <algorithm>
#include <utility>

#include "platform/window_system/controls.h"

EntryKind KindOf(std::string_view entry) {
  if (!entry.empty() && entry[0] == '*') return EntryKind::Recurring;
  // The readers take a 00 month as every day, whatever the rest of the date.
  if (entry.size() >= 3 && entry.compare(1, 2, "00") == 0) return EntryKind::EveryDay;
  return EntryKind::Dated;
}

const std::string* ScheduleModel::Entry(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return &entries_[static_cast<size_t>(index)];
}

void ScheduleModel::SetEntries(std::vector<std::string> entries) {
  entries_ = std::move(entries);
  if (!std::is_sorted(entries_.begin(), entries_.end(), ListTextLess)) {
    // Each text lowered once, not at every comparison: a saved list is in
    // order already, but one edited by hand may not be.
    std::vector<std::pair<std::string, size_t>> keys(entries_.size());
    for (size_t i = 0; i < entries_.size(); ++i) {
      keys[i].first = entries_[i];
      for (char& c : keys[i].first)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      keys[i].second = i;
    }
    std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) {
      return static_cast<std::string_view>(a.first) < static_cast<std::string_view>(b.first);
    });
    std::vector<std::string> sorted;
    sorted.reserve(entries_.size());
    for (auto& k : keys) sorted.push_back(std::move(entries_[k.second]));
    entries_ = std::move(sorted);
  }
  ReadKinds();
  ++revision_;
}

int ScheduleModel::AddEntry(std::string_view text) {
  auto at = std::upper_bound(entries_.begin(), entries_.end(), text, ListTextLess);
  size_t index = static_cast<size_t>(at - entries_.begin());
  entries_.emplace(at, text);
  kinds_.insert(kinds_.begin() + static_cast<std::ptrdiff_t>(index), KindOf(text));
  ++revision_;
  return static_cast<int>(index);
}

void ScheduleModel::RemoveEntry(int index) {
  if (index < 0 || index >= Count()) return;
  entries_.erase(entries_.begin() + index);
  kinds_.erase(kinds_.begin() + index);
  ++revision_;
}

void ScheduleModel::ReadKinds() {
  kinds_.resize(entries_.size());
  for (size_t i = 0; i < entries_.size(); ++i) kinds_[i] = KindOf(entries_[i]);
}
