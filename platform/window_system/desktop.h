// The whole contract between the window system and a back end.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/os/local_time.h"

class TApplication;
class TWindow;
class TControl;

// What a back end can do. The services and the README's "cannot" lists follow this answer.
struct DesktopCaps {
  bool minimize = false;        // a window can be shown minimized
  bool startMinimized = false;  // a started program's window can be asked to open minimized
  bool beep = false;            // the beep reaches the user's ears
  bool helpWindow = false;      // help stands in a window of its own beside the others
  bool mouse = false;
  bool editor = false;  // a file can be handed to the desktop's own editor
};

// A desktop is also the clock its loops wait by.
class Desktop : public Clock {
 public:
  virtual DesktopCaps Capabilities() const = 0;

  // The application running on this desktop now, or null. Set by TApplication
  // for its lifetime; how a back end reaches the timers and the main window.
  TApplication* Application() const { return app_; }
  // Hands a shutdown signal that arrived (see os/shutdown_signals.h) to the
  // application, which ends in order, then the ends of started programs (see
  // os/program_ends.h) and the machine's sleep (see os/sleep_watch.h). Returns
  // the signal, 0 when none came.
  int HandleShutdownSignal();

  // Builds the window from its template, hidden.
  virtual void OpenWindow(TWindow& w) = 0;
  // SW_SHOWNORMAL, SW_SHOWMINIMIZED or SW_HIDE.
  virtual void ShowWindow(TWindow& w, int cmd) = 0;
  virtual void CloseWindow(TWindow& w) = 0;
  virtual void EnableWindow(TWindow& w, bool enabled) = 0;
  // What changes in an open window reaches the back end through the window's peer.

  // May refuse (no timer to be had).
  virtual bool TimerAvailable(TWindow& /*w*/, unsigned /*id*/) { return true; }
  // The earliest due timer changed; wake the window system then.
  virtual void TimersChanged() = 0;

  // Runs messages until done() holds: the main loop, or a modal loop for dialog.
  virtual void RunLoop(TWindow* dialog, const std::function<bool()>& done) = 0;
  // Something changed that may end a running loop.
  virtual void WakeLoops() = 0;

  virtual void Beep() = 0;
  // The beep that goes with a warning (a failed call); the plain beep where there is no other.
  virtual void WarningBeep() { Beep(); }
  // A program just started with SW_SHOWMINIMIZED in a session of its own,
  // whose id is its pid: its windows are to open minimized. Nothing where
  // Capabilities().startMinimized is false.
  virtual void MinimizeProgram(int /*session*/) {}
  // A notice that outlives the boxes (a failed or missed call); nothing where
  // the desktop has no such service.
  // output: a file a "Show Output" action opens in our viewer, where the server offers actions.
  virtual void Notify(const std::string& /*summary*/, const std::string& /*body*/,
                      const std::filesystem::path& /*output*/) {}
  // The tray's tooltip changed; nothing where the desktop has no tray.
  virtual void TrayChanged(const std::string& /*tooltip*/) {}

 private:
  friend class TApplication;
  TApplication* app_ = nullptr;
};
