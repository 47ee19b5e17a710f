// The schedule list: the entries the command box shows, Add and Remove built
// from the three fields, and the copy last loaded or saved, which tells
// whether the exit question has anything to save.
#pragma once

#include <string>
#include <vector>

class TEventApp;
class TWindow;
class TComboBox;
class EntryFields;

class ScheduleList {
 public:
  // owner holds the boxes; box shows the list; fields read what Add adds.
  ScheduleList(TEventApp& app, TWindow& owner, TComboBox& box, EntryFields& fields)
      : app_(app), owner_(owner), box_(box), fields_(fields) {}
  ScheduleList(const ScheduleList&) = delete;
  ScheduleList& operator=(const ScheduleList&) = delete;

  // Shows the entries read at start; they count as saved.
  void Load();
  void AddEntry();
  void RemoveEntry();
  // Whether the list differs from the one loaded or last saved.
  bool Changed() const;
  void Saved();

 private:
  TEventApp& app_;
  TWindow& owner_;
  TComboBox& box_;
  EntryFields& fields_;
  // The list as it was loaded or last saved.
  std::vector<std::string> asSaved_;
};
