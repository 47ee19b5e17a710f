// The call of a due event and its report: the optional countdown, the program
// start, the advisory, the record of how a started program ended, and the
// activity log they are written to. It owns what the call needs to remember.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/os/local_time.h"
#include "settings/settings.h"

class TApplication;
class TWindow;
struct ProgramEnd;

// The armed event's command and minute, where the schedule keeps them: read
// each time a call is made and reported.
struct CalledEvent {
  const char* command;
  const char* time;
};

class EventCall {
 public:
  // app: runs the countdown and the advisory; settings: what they ask for;
  // event: what is called; owner: the window the boxes stand over.
  EventCall(TApplication& app, const Settings& settings, CalledEvent event, TWindow& owner)
      : app_(app), settings_(settings), event_(event), owner_(owner) {}
  EventCall(const EventCall&) = delete;
  EventCall& operator=(const EventCall&) = delete;

  // The log has grown past MaxLog: said once, at Close.
  int16_t LogFull = 0;
  // The countdown before the call was cancelled.
  int16_t Canceled = 0;

  // Calls the armed event; late: its minute passed unseen and it is called within LateLimit;
  // queued: a later call of a late queue, without countdown or success advisory.
  // The caller disarms it after.
  void CallEvent(bool late = false, bool queued = false);
  // The command called, and the options the countdown reads.
  const char* Command() const { return event_.command; }
  const Settings& Options() const { return settings_; }
  // The starts reported so far (a failed start counts), the result of the last
  // one and the clock then; whether a program it started runs still.
  size_t Starts = 0;
  unsigned LastStart = 0;
  LocalMillis LastStartAt = 0;
  bool IsRunning(unsigned handle) const { return Running.count(handle) != 0; }
  void ReportCall(unsigned result);
  // A program it started has ended: "Event Program Ended;", and a notice when it failed.
  void ReportProgramEnd(const ProgramEnd& end);
  void WriteLog(const char* message, const char* second);
  // At Close, once the log has grown past MaxLog: says so.
  void TellLogFull();
  // The output file of the call named id in the Recent list; empty when it kept none.
  std::filesystem::path OutputOf(const std::string& id) const;
  // Why the log is off for the run, or was not written: said once a run.
  void TellLogTrouble(const std::string& why, bool off);

 private:
  TApplication& app_;
  const Settings& settings_;
  CalledEvent event_;
  TWindow& owner_;
  // True while a late call runs: its report names the minute it really started.
  bool late_ = false;
  // True while a queued late call runs: no success advisory.
  bool queued_ = false;
  struct RunningCall {
    std::string command;
    LocalMillis started = 0;
    // Its line in the Recent list, and its output file (empty when none is kept).
    std::string id;
    std::filesystem::path output;
  };
  // The log was judged, refused (off for the run), its trouble told.
  bool logJudged_ = false, logOff_ = false, logTold_ = false;
  // The programs started and not yet seen to end, by what the start returned.
  std::map<unsigned, RunningCall> Running;
  // The call being made: its Recent name and output file, chosen before the start.
  std::string callId_;
  std::filesystem::path callOutput_;
  LocalMillis callStarted_ = 0;

  // Names the call about to start and, with KeepOutput, its file under output/.
  void PrepareOutput();

 public:
  // What a call can have before its minute, so that the minute spends no
  // time on it: with KeepOutput, output/ made (and its making synced) when missing.
  void PrepareAhead();

 private:
  // The Recent list: a call put first (what falls off past kRecentKept takes
  // its output file along), or a running call's result.
  void NoteCall(const std::string& result);
  void NoteEnd(const std::string& id, const std::string& result, long seconds);
  // Tells an open Recent viewer and the rest of the window of the change.
  void RecentChanged();
};
