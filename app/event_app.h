// TEventApp: the application object. Holds the settings, the list read at
// start and the current event for the whole run.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/window_system/application.h"
#include "scheduler/schedule_model.h"
#include "settings/settings.h"
#include "ui/app_window.h"

class TEventApp : public TApplication {
 private:
  ScheduleModel schedule_;
  Settings settings_;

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
  int WakeForEventState() const override { return settings_.WakeForEvent == 1 ? 1 : 0; }
  // From the tray: kept at once, and the wake alarm follows.
  void SetWakeForEvent(bool on) override;
  // A request from the command line, run on the main window as if typed there.
  std::string AnswerRequest(const std::string& request) override;
  // The main window while it exists.
  AppWindow* Main() const;
  // The year of the platform's clock: two-digit years are read around it.
  int CurrentYear() const;

  // Settings file.
  void ReadOptions() { ::ReadOptions(*this, settings_); }
  void WriteOptions() const { ::WriteOptions(*this, settings_); }
  // The saved entries in the order of their keys.
  std::vector<std::string> ReadList() const { return ::ReadList(*this, settings_); }
  // Reads the saved entries into the schedule.
  void LoadList();
  // Writes list as the saved entries; false with the reason when it could not be written.
  bool SaveList(const std::vector<std::string>& list, std::string* error) const {
    return ::SaveList(*this, settings_, list, error);
  }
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

  // The settings, read at start and written at the end (settings/settings.h).
  Settings& Options() { return settings_; }
  const Settings& Options() const { return settings_; }

 protected:
  void InitInstance() override;
  TWindow* InitMainWindow() override;
  void EndInOrder() override;

 private:
  bool refusalShown_ = false;
  MainWindowMaker makeMain_;
  AppWindow* main_ = nullptr;
};
