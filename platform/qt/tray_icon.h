// The program's icon in the desktop's system tray: the armed event as its
// tooltip, a click shows the main window, and a menu of Show, Upcoming, Recent, Start
// at Login, Wake for Event and Close. The actions are plain member functions, usable without a
// tray.
#pragma once

#include <QMenu>
#include <QSystemTrayIcon>
#include <string>

class QAction;
class Desktop;

class TrayIcon {
 public:
  // A QApplication must exist. Built hidden; Show puts it in the tray. Acts on
  // the main window of desktop's application.
  explicit TrayIcon(Desktop& desktop);
  void Show();
  void SetToolTip(const std::string& tooltip);

  QMenu& Menu() { return menu_; }
  QSystemTrayIcon& Icon() { return icon_; }
  QAction* ShowAction() const { return show_; }
  QAction* UpcomingAction() const { return upcoming_; }
  QAction* RecentAction() const { return recent_; }
  QAction* LoginAction() const { return login_; }
  QAction* WakeAction() const { return wake_; }
  QAction* CloseAction() const { return close_; }

  // Shows the main window, restored and raised.
  void ShowMain();
  // What F5 in the main window opens (the Upcoming viewer), shown or hidden as that window is.
  void ShowUpcoming();
  // What F6 opens (the Recent viewer), likewise.
  void ShowRecent();
  // Writes or removes the autostart entry; a failure is said in a box.
  void SetStartAtLogin(bool on);
  // WakeForEvent from the check item.
  void SetWakeForEvent(bool on);
  // The wake item checked as the option is, greyed with the reason where the
  // process may not set a wake alarm.
  void ShowWakeState();
  // The main window's Close button, questions and all.
  void CloseMain();
  // The check mark from the entry itself, each time the menu opens; Upcoming
  // greyed while the main window waits on a box, as its F5 does.
  void MenuOpening();

 private:
  Desktop& desktop_;
  QMenu menu_;
  QSystemTrayIcon icon_;
  QAction* show_;
  QAction* upcoming_;
  QAction* recent_ = nullptr;
  QAction* login_;
  QAction* wake_;
  QAction* close_;
};
