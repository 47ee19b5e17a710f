#include "scheduler/current_event.h"

void CurrentEvent::Arm(const std::string& command, const std::string& time,
                       const std::string& date) {
  Fields before = Saved();
  // A caller may pass EventCommand itself: it arrives as a std::string copy, not as command_.
  FormatText(command_, sizeof command_, "%s", command.c_str());
  FormatText(time_, sizeof time_, "%s", time.c_str());
  FormatText(date_, sizeof date_, "%s", date.c_str());
  Tell(before);
}

void CurrentEvent::Disarm() {
  Fields before = Saved();
  time_[0] = '\0';
  date_[0] = '\0';
  Tell(before);
}

void CurrentEvent::Clear() {
  Fields before = Saved();
  command_[0] = time_[0] = date_[0] = '\0';
  Tell(before);
}

void CurrentEvent::Tell(const Fields& before) {
  Fields now = Saved();
  bool same = before.command == now.command && before.time == now.time && before.date == now.date;
  // Arming the same event again calls nothing, and Changed may be unset.
  if (!same && Changed) Changed();
}

std::string ArmedValueText(std::string_view value) {
  size_t first = value.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return std::string(value.substr(first, value.find_last_not_of(" \t") + 1 - first));
}
