// The current event: what Start (or the list) armed, for the whole run.
//
// It has one writer: Arm, Disarm and Clear change it, nothing else does, and
// each change is told to whoever shows it (the tray and the [armed] section,
// see EventClock::SaveArmedEvent) through Changed. Everyone else reads the
// three texts by their names.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "fields/field_readers.h"
#include "platform/text/utf8_text.h"

// The characters a command may have: as many as the command reader takes.
inline constexpr size_t kEventCommandChars = kCommandChars;

// A value of [armed] as the profile functions read it, without the blanks
// around it: "EventTime = 23:00 " is 23:00.
std::string ArmedValueText(std::string_view value);

class CurrentEvent {
 public:
  // What it holds at one moment, to put back later.
  struct Fields {
    std::string command, time, date;
  };

  CurrentEvent() = default;
  CurrentEvent(const CurrentEvent&) = delete;
  CurrentEvent& operator=(const CurrentEvent&) = delete;

  // 80 characters of UTF-8 and the NUL; HH:MM; MM/DD/YY. Read-only here.
  const char (&EventCommand)[Utf8Size(kEventCommandChars)] = command_;
  const char (&EventTime)[6] = time_;
  const char (&EventDate)[9] = date_;

  bool Armed() const { return time_[0] != '\0'; }
  Fields Saved() const { return {command_, time_, date_}; }

  // Arms command at time on date (texts cut to their sizes on a character boundary).
  void Arm(const std::string& command, const std::string& time, const std::string& date);
  void Arm(const Fields& f) { Arm(f.command, f.time, f.date); }
  // Nothing armed any more; the command stays, for the report of its call.
  void Disarm();
  // Nothing at all.
  void Clear();

  // Told after each change that altered it.
  std::function<void()> Changed;

 private:
  void Tell(const Fields& before);

  char command_[Utf8Size(kEventCommandChars)] = "";
  char time_[6] = "";
  char date_[9] = "";
};
