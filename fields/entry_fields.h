// The main window's command, time and date readers: each reads its field by
// the rules in field_readers.h, warns when it is not acceptable, writes the
// normalised text back and keeps the text it last accepted.
#pragma once

#include "fields/field_readers.h"
#include "platform/text/utf8_text.h"

class TEventApp;
struct FieldWarning;
class TWindow;
class TComboBox;
class TEdit;

class EntryFields {
 public:
  // The fields read and written back, and the window the warnings stand over.
  struct Controls {
    TWindow& owner;
    TComboBox& command;
    TEdit& time;
    TEdit& date;
  };
  // app: the clock's date and year, and the current event LoadCheckedFields arms.
  EntryFields(TEventApp& app, const Controls& controls) : app_(app), c_(controls) {}
  EntryFields(const EntryFields&) = delete;
  EntryFields& operator=(const EntryFields&) = delete;

  // The text each reader last accepted.
  char CommandBuffer[Utf8Size(kCommandChars)] = "";
  char DateBuffer[9] = "";
  char TimeBuffer[6] = "";

  // Each reads its field, warns when it refuses it, else writes the normal
  // form back and keeps it in its buffer: the buffer, or nullptr.
  const char* ReadCommand();
  const char* ReadDate();
  const char* ReadTime();
  const char* ParseCommand();
  const char* ParseDate();
  const char* ParseTime();
  const char* CheckCommand(const char* text);
  const char* CheckDate(const char* text);
  const char* CheckTime(const char* text);
  // Arms what the three readers accepted (every day, or a recurring date: today).
  void LoadCheckedFields();

 private:
  void Warn(const FieldWarning& why);

  TEventApp& app_;
  Controls c_;
};
