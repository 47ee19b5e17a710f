// QtDesktop: real windows with Qt 6 Widgets.
//
// Supports: every template built at its dialog-unit geometry from the
// application font, template order as tab order, group boxes, statics (left,
// centred, bordered, icon), length-limited edits (upper case where the
// template says), the editable sorted drop-down, push buttons with the
// default one, automatic check boxes and radio groups; Enter, Escape, the
// close box, Alt+letter mnemonics (on a group box: the next control), arrow
// keys within a group; modal dialogs and message boxes in nested loops with
// the timers ticking; timers on the wall clock's boundaries; minimizing the
// main window; message boxes, help and the log viewer as windows built from
// their templates like any dialog (the viewers sizable, the log drawn a
// screen of rows at a time, "Open in Editor" handing it to xdg-open); a
// viewer opened over a modal dialog taking keys and clicks meanwhile.
// The beep is the sound theme's "bell" (a failure's "dialog-warning") through
// the sound server, the display's bell where none answers.
// On X11 a program started minimized has its windows iconified as they open
// (X11Iconizer). Cannot: start a program minimized on Wayland, where no
// client may minimize another's window.
#pragma once

#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/qt/qt_units.h"
#include "platform/window_system/desktop.h"
#include "platform/window_system/timed_poll.h"

class CaretRest;
class SoundBeep;
class X11Iconizer;
class TrayIcon;
class QEventLoop;
class QObject;
class QSocketNotifier;
class QWidget;

class OutputNotices;

class QtDesktop : public Desktop {
 public:
  // A QApplication must exist.
  // Its timers keep the clock of wait, which outlives it; without one, the
  // system's local clock and a wake timer of its own.
  explicit QtDesktop(WaitSource* wait = nullptr);
  ~QtDesktop() override;

  DesktopCaps Capabilities() const override;
  LocalMillis Now() override;
  void OpenWindow(TWindow& w) override;
  void ShowWindow(TWindow& w, int cmd) override;
  void CloseWindow(TWindow& w) override;
  void EnableWindow(TWindow& w, bool enabled) override;
  void TimersChanged() override;
  void RunLoop(TWindow* dialog, const std::function<bool()>& done) override;
  void WakeLoops() override;
  void Beep() override;
  void WarningBeep() override;
  void MinimizeProgram(int session) override;
  void Notify(const std::string& summary, const std::string& body,
              const std::filesystem::path& output = {}) override;
  // The first tooltip puts the icon in the tray, where the desktop has one.
  void TrayChanged(const std::string& tooltip) override;
  const std::string& LastTooltip() const { return lastTooltip_; }
  // The next show of a window already on screen comes from a second start:
  // on Wayland it comes forward with this token (empty for none).
  void ActivateWith(const std::string& token);

 private:
  struct Loop {
    QEventLoop* loop;
    std::function<bool()> done;
  };
  void FireTimers();
  bool OpensQuietly() const;
  void BringForward(QWidget* window);
  std::optional<std::string> activation_;  // set by ActivateWith until the next show
  SoundBeep& Sound();
  std::vector<Loop> loops_;
  std::unique_ptr<WaitSource> ownWait_;
  WaitSource& wait_;
  std::unique_ptr<QSocketNotifier> wakeNotifier_;  // made once the application exists
  std::unique_ptr<QSocketNotifier> zoneNotifier_;  // with it: the zone file's watch
  std::optional<LocalMillis> tickNow_;             // the clock as the running tick read it
  std::unique_ptr<CaretRest> caretRest_;
  int timerDepth_ = 0;       // timer responses running, nested loops included
  bool handedBack_ = false;  // a dialog the user worked in closed during this tick
  std::unique_ptr<TrayIcon> tray_;
  bool trayLooked_ = false;
  std::unique_ptr<QObject> trayAsk_;  // the tray watcher's answers end with it
  std::string lastTooltip_;
  std::unique_ptr<SoundBeep> sound_;        // made at the first beep
  std::unique_ptr<X11Iconizer> iconizer_;   // on X11 alone
  std::unique_ptr<OutputNotices> notices_;  // made at the first notice
};
