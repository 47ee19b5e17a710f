// The call of a due event and its report: the optional countdown, the program
// start, the advisory, the record of how a started program ended, and the
// activity log they are written to. It owns what the call needs to remember.
#pragma once

#include <cstdint>
#include <map>
#include <string>

class TEventApp;
class TWindow;
struct ProgramEnd;

class EventCall {
 public:
  // app: the event called and the settings; owner: the window the countdown,
  // the advisory and the boxes stand over.
  EventCall(TEventApp& app, TWindow& owner) : app_(app), owner_(owner) {}
  EventCall(const EventCall&) = delete;
  EventCall& operator=(const EventCall&) = delete;

  // The log has grown past MaxLog: said once, at Close.
  int16_t LogFull = 0;
  // The countdown before the call was cancelled.
  int16_t Canceled = 0;

  // Calls the armed event; late: its minute passed unseen and it is called within LateLimit.
  void CallEvent(bool late = false);
  void ReportCall(unsigned result);
  // A program it started has ended: "Event Program Ended;", and a notice when it failed.
  void ReportProgramEnd(const ProgramEnd& end);
  void WriteLog(const char* message, const char* second);
  // At Close, once the log has grown past MaxLog: says so.
  void TellLogFull();

 private:
  TEventApp& app_;
  TWindow& owner_;
  // True while a late call runs: its report names the minute it really started.
  bool late_ = false;
  // The programs started and not yet seen to end, by what the start returned.
  std::map<unsigned, std::string> Running;
};
