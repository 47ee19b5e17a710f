/*
 * Puts an icon with a menu in the system tray and turns clicks on it into calls on the
 * application's main window. The constructor builds the menu and wires each action to a public
 * method, so a caller can run the same step directly. No option state is kept here: check marks
 * are read back from the autostart entry and the application after a change and whenever the menu
 * opens. With no main window, the window commands do nothing.
 */
#include "platform/qt/tray_icon.h"

#include <QAction>

#include "platform/os/autostart.h"
#include "platform/qt/qt_desktop.h"
#include "platform/window_system/application.h"
#include "platform/window_system/platform.h"
#include "platform/window_system/window.h"

namespace {

// Looked up afresh at each use, since the application or its main window may be absent; callers
// must expect null.
TWindow* MainWindowNow(Desktop& desktop) {
  return desktop.Application() ? desktop.Application()->MainWindow() : nullptr;
}

}  // namespace

TrayIcon::TrayIcon(Desktop& desktop) : desktop_(desktop) {
  show_ = menu_.addAction("Show");
  upcoming_ = menu_.addAction("Upcoming");
  recent_ = menu_.addAction("Recent");
  login_ = menu_.addAction("Start at Login");
  login_->setCheckable(true);
  wake_ = menu_.addAction("Wake for Event");
  wake_->setCheckable(true);
  // Where waking is not possible, the greyed item says why.
  menu_.setToolTipsVisible(true);
  menu_.addSeparator();
  close_ = menu_.addAction("Close");
  QObject::connect(show_, &QAction::triggered, [this] { ShowMain(); });
  QObject::connect(upcoming_, &QAction::triggered, [this] { ShowUpcoming(); });
  QObject::connect(recent_, &QAction::triggered, [this] { ShowRecent(); });
  // Connected to triggered, not toggled: setChecked emits only toggled, so refreshing the check
  // marks cannot call back into the setters.
  QObject::connect(login_, &QAction::triggered, [this](bool on) { SetStartAtLogin(on); });
  QObject::connect(wake_, &QAction::triggered, [this](bool on) { SetWakeForEvent(on); });
  QObject::connect(close_, &QAction::triggered, [this] { CloseMain(); });
  QObject::connect(&menu_, &QMenu::aboutToShow, [this] { MenuOpening(); });
  QObject::connect(&icon_, &QSystemTrayIcon::activated,
                   [this](QSystemTrayIcon::ActivationReason r) {
                     if (r == QSystemTrayIcon::Trigger) ShowMain();
                   });
  icon_.setIcon(ProgramIcon());
  // The icon does not take ownership of the menu. It is declared after menu_, so it is destroyed
  // first and never points to a dead menu.
  icon_.setContextMenu(&menu_);
  icon_.setToolTip("Tolvarek");
}

void TrayIcon::Show() {
  icon_.show();
}

void TrayIcon::SetToolTip(const std::string& tooltip) {
  icon_.setToolTip(QString::fromStdString(tooltip));
}

void TrayIcon::ShowMain() {
  if (TWindow* w = MainWindowNow(desktop_)) w->ShowWindow(w, SW_SHOWNORMAL);
}

void TrayIcon::ShowUpcoming() {
  if (TWindow* w = MainWindowNow(desktop_)) w->UserF5();
}

void TrayIcon::ShowRecent() {
  if (TWindow* w = MainWindowNow(desktop_)) w->UserF6();
}

void TrayIcon::SetStartAtLogin(bool on) {
  std::string error;
  if (!SetAutostart(on, &error)) {
    std::string text = std::string("Tolvarek could not ") +
                       (on ? "set itself to start at login" : "stop starting at login") + ":\n" +
                       error;
    if (TApplication* app = desktop_.Application())
      app->MessageBox(MainWindowNow(desktop_), text, "Start at Login", MB_OK | MB_ICONEXCLAMATION);
  }
  // Qt has already flipped the check mark by the time triggered arrives, so after a failure this
  // puts it back to what the entry really is.
  login_->setChecked(AutostartEnabled());
}

void TrayIcon::SetWakeForEvent(bool on) {
  if (TApplication* app = desktop_.Application()) app->SetWakeForEvent(on);
  ShowWakeState();
}

void TrayIcon::ShowWakeState() {
  TApplication* app = desktop_.Application();
  // Without an application the state is -1: unchecked, greyed, no tooltip. State 1 with a refusal
  // stays checked but is greyed, with the refusal as tooltip; state 0 without one is unchecked and
  // can be clicked.
  int state = app ? app->WakeForEventState() : -1;
  std::string refusal = app ? app->GetPlatform().wakeAlarm->Refusal() : std::string();
  wake_->setChecked(state == 1);
  wake_->setEnabled(state >= 0 && refusal.empty());
  wake_->setToolTip(QString::fromStdString(
      state < 0         ? std::string()
      : refusal.empty() ? "Wakes the machine from sleep a minute before the armed event."
                        : refusal));
}

void TrayIcon::CloseMain() {
  TWindow* w = MainWindowNow(desktop_);
  // A command of 0 means there is nothing to press.
  if (w && w->TrayCloseCommand() != 0) w->UserPress(w->TrayCloseCommand());
}

void TrayIcon::MenuOpening() {
  login_->setChecked(AutostartEnabled());
  ShowWakeState();
  TWindow* w = MainWindowNow(desktop_);
  // While a box holds the main window it takes no command: greyed, not a click that does nothing.
  upcoming_->setEnabled(w && w->F5Command() != 0 && w->Enabled());
  recent_->setEnabled(w && w->F6Command() != 0 && w->Enabled());
  close_->setEnabled(w && w->TrayCloseCommand() != 0 && w->Enabled());
}
