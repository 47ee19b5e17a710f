// The main window's command, time and date readers for Add: each reads its
// field by the rules in field_readers.h, warns when it is not acceptable,
// writes the normalised text back and keeps the text it last accepted.
#pragma once

#include "fields/field_readers.h"
#include "platform/text/utf8_text.h"

class Services;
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
  // on: the platform's clock, whose date and year the date reader reads around.
  EntryFields(const Services& on, const Controls& controls) : on_(on), c_(controls) {}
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
  // The date field given its text.
  void ShowDate(const char* date);

 private:
  const char* ParseCommand();
  const char* ParseDate();
  const char* ParseTime();
  const char* CheckCommand(const char* text);
  const char* CheckDate(const char* text);
  const char* CheckTime(const char* text);
  void Warn(const FieldWarning& why);

  const Services& on_;
  Controls c_;
};
