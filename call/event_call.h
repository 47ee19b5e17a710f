// The call of a due event and its report: the optional countdown, the program
// start, the advisory, the record of how a started program ended, and the
// activity log they are written to. It owns what the call needs to remember.
#pragma once

#include <cstdint>
#include <map>
#include <string>

class TEventDialog;
struct ProgramEnd;

class EventCall {
 public:
  explicit EventCall(TEventDialog& w) : w_(w) {}
  EventCall(const EventCall&) = delete;
  EventCall& operator=(const EventCall&) = delete;

  // The log has grown past MaxLog: said once, at Close.
  int16_t LogFull = 0;
  // The countdown before the call was cancelled.
  int16_t Canceled = 0;

  void CallEvent();
  void ReportCall(unsigned result);
  // A program it started has ended: "Event Program Ended;", and a notice when it failed.
  void ReportProgramEnd(const ProgramEnd& end);
  void WriteLog(const char* message, const char* second);
  // At Close, once the log has grown past MaxLog: says so.
  void TellLogFull();

 private:
  TEventDialog& w_;
  // The programs started and not yet seen to end, by what the start returned.
  std::map<unsigned, std::string> Running;
};
