// What the advance step does with the list after a call, a miss or a change
// of day. The running schedule and the upcoming list both take it from here,
// so what the list shows is what runs.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "scheduler/next_event.h"

enum class ListOutcome {
  Unchanged,  // the options leave the armed event as it is
  Armed,      // an entry was armed
  KeptArmed,  // the armed event is due first on the day just begun
  Waiting,    // nothing more today; a later day has something
  Exhausted,  // nothing to arm: the timer stops
};

struct ListStep {
  ListOutcome outcome = ListOutcome::Unchanged;
  int index = -1;
};

struct ListHooks {
  // The entry the mode chooses, passing over the refused ones; -1 when none.
  std::function<int(SelectMode, const PassedOver&)> select;
  // The entry's text, none when it has gone.
  std::function<std::optional<std::string>(int)> entry;
  // Arms the entry; false when its readers refuse it.
  std::function<bool(int)> arm;
  // On a change of day: whether the armed event comes before this entry.
  std::function<bool(int)> armedFirst;
};

ListStep AdvanceList(bool dayChange, bool runList, bool recycle, const ListHooks& hooks);

// The armed event, on the day just begun, is due before the entry's minute.
bool ArmedFirstOnDay(std::string_view armedDate, std::string_view armedTime, std::string_view day,
                     std::string_view entry);
