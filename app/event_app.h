// TEventApp: the application object. Holds the settings, the list read at
// start and the current event for the whole run.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/app_window.h"
#include "platform/window_system/application.h"
#include "scheduler/schedule_model.h"

class TEventApp;
// Makes the main window; the program's entry names the window class.
using MainWindowMaker = AppWindow* (*)(TEventApp& app);

inline constexpr const char* kSettingsFile = "Tolvarek.INI";
inline constexpr const char* kLogFile = "TOLVAREK.LOG";
// LateLimit reaches a week at most.
inline constexpr unsigned kMostLateLimit = 10080;

class TEventApp : public TApplication {
 private:
  ScheduleModel schedule_;

 public:
  // makeMain null: no main window (only reading the settings).
  TEventApp(const char* name, int cmdShow, Platform& platform, MainWindowMaker makeMain);
  ~TEventApp() override;

  // The exit question; saves the list on Yes.
  bool CanClose() override;
  // Tells the main window of each started program that ended.
  void ProgramsEnded() override;
  // A second "tolvarek --start": the main window arms as the first would have.
  bool StartRequested() override;
  // Before sleep the options and the armed event are written; after it the
  // time not seen is walked through at once.
  void PrepareForSleep(bool sleeping) override;
  int WakeForEventState() const override { return WakeForEvent == 1 ? 1 : 0; }
  // From the tray: kept at once, and the wake alarm follows.
  void SetWakeForEvent(bool on) override;
  // A request from the command line, run on the main window as if typed there.
  std::string AnswerRequest(const std::string& request) override;
  // The main window while it exists.
  AppWindow* Main() const;
  // The year of the platform's clock: two-digit years are read around it.
  int CurrentYear() const;

  // Settings file.
  void ReadOptions();
  void WriteOptions();
  // The saved entries in the order of their keys.
  std::vector<std::string> ReadList();
  // Reads the saved entries into the schedule.
  void LoadList();
  // Writes list as the saved entries; false with the reason when it could not be written.
  bool SaveList(const std::vector<std::string>& list, std::string* error);
  // Saves the main window's list, which then counts as saved.
  bool SaveShownList(std::string* error);
  // Once, when the settings file was refused at start: a box that says why.
  void ReportSettingsRefusal(TWindow* owner);

  // The entries, the armed event and what the clock saw (scheduler/schedule_model.h).
  ScheduleModel& Schedule() { return schedule_; }
  const ScheduleModel& Schedule() const { return schedule_; }

  // The current event, by the names it has always had; the schedule holds it.
  const char (&EventCommand)[Utf8Size(kEventCommandChars)] = schedule_.Armed().EventCommand;
  const char (&EventTime)[6] = schedule_.Armed().EventTime;
  const char (&EventDate)[9] = schedule_.Armed().EventDate;
  std::function<void()>& Changed = schedule_.Armed().Changed;
  bool Armed() const { return schedule_.Armed().Armed(); }
  CurrentEvent::Fields Saved() const { return schedule_.Armed().Saved(); }
  void Arm(const std::string& command, const std::string& time, const std::string& date) {
    schedule_.Armed().Arm(command, time, date);
  }
  void Arm(const CurrentEvent::Fields& f) { schedule_.Armed().Arm(f); }
  void Disarm() { schedule_.Armed().Disarm(); }
  void Clear() { schedule_.Armed().Clear(); }

  // Only reading the settings (tolvarek --upcoming): nothing is written at the end.
  bool ReadOnly = false;

  // Started as "tolvarek --start": arm at once, without waiting for the start-up notice.
  bool LaunchStart = false;

  // The settings, named like their keys.
  int16_t WarnPreEvent = 1;
  int16_t WarnPostEvent = 1;
  int16_t UseSound = 0;
  int16_t RunList = 0;
  int16_t RecycleList = 0;
  int16_t ClockFast = 1;
  int16_t Iconize = 0;
  int16_t ActLog = 0;
  uint16_t MaxLog = 20000;
  uint16_t MaxList = 10;
  // Minutes a missed event may be late and still be called, 0 to kMostLateLimit;
  // 0: never. Set by hand.
  uint16_t LateLimit = 0;
  // 1: each call's standard output and error are kept under output/; 0: not. Set by hand.
  int16_t KeepOutput = 1;
  // 1: the armed event holds a wake alarm a minute before its minute, where
  // the process may set one.
  int16_t WakeForEvent = 0;

 protected:
  void InitInstance() override;
  TWindow* InitMainWindow() override;
  void EndInOrder() override;

 private:
  bool refusalShown_ = false;
  MainWindowMaker makeMain_;
  AppWindow* main_ = nullptr;
};
