// The main window's command, time and date readers: each reads its field by
// the rules in field_readers.h, warns when it is not acceptable, writes the
// normalised text back and keeps the text it last accepted.
#pragma once

#include "fields/field_readers.h"
#include "platform/text/utf8_text.h"

class TEventApp;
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
  // app: the current event the load mode arms, and the clock's date.
  EntryFields(TEventApp& app, const Controls& controls) : app_(app), c_(controls) {}
  EntryFields(const EntryFields&) = delete;
  EntryFields& operator=(const EntryFields&) = delete;

  // The text each reader last accepted.
  char CommandBuffer[Utf8Size(kCommandChars)] = "";
  char DateBuffer[9] = "";
  char TimeBuffer[6] = "";

  // Load mode copies into the current event, check mode only checks.
  const char* ReadCommand(bool load);
  const char* ReadDate(bool load);
  const char* ReadTime(bool load);
  const char* ParseCommand();
  const char* ParseDate();
  const char* ParseTime();
  const char* CheckCommand(const char* text);
  const char* CheckDate(const char* text);
  const char* CheckTime(const char* text);
  // Copies what the three readers accepted in check mode into the current event.
  void LoadCheckedFields();

 private:
  TEventApp& app_;
  Controls c_;
};
