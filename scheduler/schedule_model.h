// The schedule: the list's entries, each read once for its kind, the armed
// event, whether Recycle List waits for the next day, and what the clock's
// last tick saw. Choosing, advancing, the tray, Upcoming and the [armed]
// section all read it here; whatever shows it is told, never asked.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "scheduler/current_event.h"

// What an entry's date field says: one day, every day, or days by a rule.
enum class EntryKind : uint8_t { Dated, EveryDay, Recurring };

// The kind an entry's text gives: '*' recurring, "+00/00/00" or a "00" month
// every day, else a date.
EntryKind KindOf(std::string_view entry);

class ScheduleModel {
 public:
  ScheduleModel() = default;
  ScheduleModel(const ScheduleModel&) = delete;
  ScheduleModel& operator=(const ScheduleModel&) = delete;

  // The entries in the list's order: ASCII letters without regard to case,
  // equal texts in the order they came.
  const std::vector<std::string>& Entries() const { return entries_; }
  int Count() const { return static_cast<int>(entries_.size()); }
  // Entry index whole; nullptr when there is none.
  const std::string* Entry(int index) const;
  EntryKind Kind(int index) const { return kinds_[static_cast<size_t>(index)]; }
  // Counts the changes of the entries, so that a view redraws only when they changed.
  uint64_t Revision() const { return revision_; }
  // All the entries at once (those read at start): sorted once, and only when they are not.
  void SetEntries(std::vector<std::string> entries);
  // At its place in the order, after its equals; returns its index.
  int AddEntry(std::string_view text);
  // Nothing when there is no entry index.
  void RemoveEntry(int index);

  CurrentEvent& Armed() { return armed_; }
  const CurrentEvent& Armed() const { return armed_; }

  // Recycle List has nothing more today and waits for the next day's first entry.
  bool Waiting() const { return waiting_; }
  void SetWaiting(bool waiting) { waiting_ = waiting; }

  // What the last tick saw: its date (another one is a change of day), the
  // minute last called (not called twice), and whether a tick has run yet.
  const std::string& LastDate() const { return lastDate_; }
  void SetLastDate(std::string_view date) { lastDate_ = date; }
  const std::string& LastCalled() const { return lastCalled_; }
  void SetLastCalled(std::string_view minute) { lastCalled_ = minute; }
  bool FirstTick() const { return firstTick_; }
  void SetFirstTick(bool first) { firstTick_ = first; }

 private:
  void ReadKinds();

  std::vector<std::string> entries_;
  std::vector<EntryKind> kinds_;
  uint64_t revision_ = 0;
  CurrentEvent armed_;
  bool waiting_ = false;
  std::string lastDate_, lastCalled_;
  bool firstTick_ = true;
};
