// The schedule list on screen: the command box showing the schedule's
// entries, Add and Remove built from the three fields, and the copy last
// loaded or saved, which tells whether the exit question has anything to save.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/window_system/controls.h"

struct Settings;
class TWindow;
class EntryFields;
class ScheduleModel;

// Why Add adds nothing to a list that holds limit entries (MaxList).
std::string ListFullText(unsigned limit);

class ScheduleList final : private ItemSource {
 public:
  // settings: MaxList; owner holds the boxes; box shows the entries of model;
  // fields read what Add adds.
  ScheduleList(const Settings& settings, ScheduleModel& model, TWindow& owner, TComboBox& box,
               EntryFields& fields)
      : settings_(settings), model_(model), owner_(owner), box_(box), fields_(fields) {}
  ScheduleList(const ScheduleList&) = delete;
  ScheduleList& operator=(const ScheduleList&) = delete;

  // Shows the schedule's entries in the box; those read at start count as saved.
  void Load();
  void AddEntry();
  void RemoveEntry();
  // A request from the command line: an entry put at its place, the entry at index taken away.
  void AddFromRequest(const std::string& entry);
  void RemoveFromRequest(size_t index);
  // Whether the list differs from the one loaded or last saved.
  bool Changed() const;
  void Saved();

 private:
  const std::vector<std::string>& Items() const override;
  uint64_t Revision() const override;
  int Insert(std::string_view text) override;
  void Erase(int index) override;
  void Append(std::vector<std::string> items) override;
  // Before the first change since the last save: what was saved is kept.
  void KeepSaved();

  const Settings& settings_;
  ScheduleModel& model_;
  TWindow& owner_;
  TComboBox& box_;
  EntryFields& fields_;
  // The list as it was loaded or last saved, held only once it is changed:
  // a long list stands in memory once while nothing changes it.
  std::optional<std::vector<std::string>> asSaved_;
  uint64_t savedRevision_ = 0;
};
