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
// main window; the help window; the log in a viewer window of its own
// (read-only, following the file; "Open in Editor" hands it to xdg-open).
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

#include "platform/window_system/desktop.h"
#include "platform/window_system/wake_timer.h"

class CaretRest;
class LogViewer;
class SoundBeep;
class X11Iconizer;
class TrayIcon;
class QEventLoop;
class QObject;
class QSocketNotifier;
class QTextBrowser;
class QWidget;

class QtDesktop : public Desktop {
 public:
  // A QApplication must exist.
  QtDesktop();
  ~QtDesktop() override;

  DesktopCaps Capabilities() const override;
  LocalMillis Now() override;
  void OpenWindow(TWindow& w) override;
  void ShowWindow(TWindow& w, int cmd) override;
  void CloseWindow(TWindow& w) override;
  void EnableWindow(TWindow& w, bool enabled) override;
  void Refresh(TControl& c) override;
  void FocusChanged(TWindow& w) override;
  void TimersChanged() override;
  void RunLoop(TWindow* dialog, const std::function<bool()>& done) override;
  void WakeLoops() override;
  int MessageBox(TWindow* owner, const std::string& text, const std::string& caption,
                 unsigned style) override;
  void Beep() override;
  void WarningBeep() override;
  void MinimizeProgram(int session) override;
  void Help(TWindow* w, const std::string& file, unsigned command) override;
  bool ViewTextFile(const std::filesystem::path& file) override;
  void Notify(const std::string& summary, const std::string& body) override;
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
  std::unique_ptr<WakeTimer> wake_;
  std::unique_ptr<QSocketNotifier> wakeNotifier_;  // made once the application exists
  std::unique_ptr<QSocketNotifier> zoneNotifier_;  // with it: the zone file's watch
  std::optional<LocalMillis> tickNow_;             // the clock as the running tick read it
  std::unique_ptr<CaretRest> caretRest_;
  QTextBrowser* help_ = nullptr;
  std::unique_ptr<LogViewer> viewer_;
  int timerDepth_ = 0;       // timer responses running, nested loops included
  bool handedBack_ = false;  // a dialog the user worked in closed during this tick
  QPointer<QWidget> helpOwner_;
  std::unique_ptr<TrayIcon> tray_;
  bool trayLooked_ = false;
  std::unique_ptr<QObject> trayAsk_;  // the tray watcher's answers end with it
  std::string lastTooltip_;
  std::unique_ptr<SoundBeep> sound_;       // made at the first beep
  std::unique_ptr<X11Iconizer> iconizer_;  // on X11 alone
};

// The program's icon (icon 1), drawn from the SVG in the resources.
class QIcon;
const QIcon& ProgramIcon();

// Where a window built from t with font puts a rectangle given in dialog units.
class QFont;
class QRect;
struct DialogRect;
struct DialogTemplate;
QRect DialogToPixels(const DialogTemplate& t, const DialogRect& r, const QFont& font);
