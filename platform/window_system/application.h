// The application object: instance initialisation, the main window, modal
// runs of dialogs, the close check and the message loop's status code.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/window_system/platform.h"
#include "platform/window_system/services.h"
#include "platform/window_system/window.h"

// Runs on the platform it is given, which outlives it; while it exists it is
// its desktop's application.
class TApplication : public Services {
 public:
  TApplication(std::string name, int cmdShow, Platform& platform);
  virtual ~TApplication();
  TApplication(const TApplication&) = delete;
  TApplication& operator=(const TApplication&) = delete;

  const std::string& Name() const { return name_; }
  Platform& GetPlatform() const { return platform_; }

  // Instance initialisation, then the message loop until the main window is gone.
  // Returns the status code.
  int Run();
  // Instance initialisation only; false when the status code is not 0.
  bool Start();

  // The close check; the base asks the main window's own.
  virtual bool CanClose();

  // Runs dialog modally: creates its window, runs its set-up, blocks until it
  // ends, then releases it. Returns its result, or -1 when it could not be made.
  int ExecDialog(std::unique_ptr<TDialog> dialog);

  // Modeless windows besides the main one (the viewers): kept here, and those
  // still open are closed when the application ends.
  void Adopt(TWindow* w) { modeless_.push_back(w); }
  void Release(TWindow* w) { std::erase(modeless_, w); }
  const std::vector<TWindow*>& Modeless() const { return modeless_; }

  // The dialog that opened without the keys and waits for the user to move
  // to it (see TWindow::Quiet), innermost; null when none does.
  TWindow* QuietDialog() const;
  // Held while timer responses run, nested loops included: what opens then
  // was opened by the clock, not asked for by the user.
  class TimerScope {
   public:
    explicit TimerScope(TApplication& app);
    ~TimerScope();
    TimerScope(const TimerScope&) = delete;
    TimerScope& operator=(const TimerScope&) = delete;

   private:
    TApplication& app_;
  };

  TWindow* MainWindow() const { return mainWindow_; }
  int Status = 0;
  bool QuitPosted() const { return quit_; }
  void PostQuit(int code);

  // Ends the run in order for a signal: no timer fires any more, every modal
  // dialog ends as its cancel would, a box opened from now on answers Cancel
  // at once, and the loop ends. Run then calls EndInOrder and returns 128 + signal.
  void Terminate(int signal);
  // The signal that ends the run, 0 when none.
  int Terminating() const { return terminating_; }
  // Started programs may have ended: the main loop takes them (TakeProgramEnds).
  virtual void ProgramsEnded() {}
  // A second "tolvarek --start" asks this copy to arm; false when it cannot.
  virtual bool StartRequested() { return false; }
  // The machine is about to sleep (write what must last, quickly), or woke.
  virtual void PrepareForSleep(bool /*sleeping*/) {}
  // The tray's check item for waking the machine for the armed event: 1 on,
  // 0 off, -1 where the application has no such option.
  virtual int WakeForEventState() const { return -1; }
  virtual void SetWakeForEvent(bool /*on*/) {}
  // A request from the command line (bytes only the application reads) and its answer.
  virtual std::string AnswerRequest(const std::string&) { return {}; }

 protected:
  TApplication* ServicesApp() const override { return const_cast<TApplication*>(this); }
  virtual void InitInstance();
  // Creates the main window object; the base makes and shows its window.
  virtual TWindow* InitMainWindow() = 0;
  // Destroys the main window now, if it still exists.
  void DestroyMainWindow();
  // What an end by a signal does before the usual end (the main window goes,
  // the application object goes).
  virtual void EndInOrder() {}

 private:
  friend class TWindow;
  void MainWindowGone(TWindow* w);
  void CancelModal(TWindow* d);
  bool OpensQuietly() const;

  std::string name_;
  int cmdShow_;
  Platform& platform_;
  // The desktop's application before this one (a test may nest them).
  TApplication* previous_;
  TWindow* mainWindow_ = nullptr;
  bool quit_ = false;
  int terminating_ = 0;
  // The modal dialogs running now, innermost last.
  std::vector<TWindow*> modals_;
  std::vector<TWindow*> modeless_;
  int timerDepth_ = 0;
  // A dialog the user worked in ended during this tick: what opens after it
  // in the same tick answers what they did, and takes the keys.
  bool handedBack_ = false;
};
