// TerminalDesktop: the dialogs in a terminal, on ncurses.
//
// Its work ends at two edges: keys and clicks go to the window system as they
// are (TWindow decides what they mean, in boxes and viewers too), and what the
// window system holds is drawn in character cells (a dialog unit is a quarter
// of a cell across and an eighth of a cell down). ncurses sends only the cells
// that changed.
//
// Supports: every template, message boxes and viewers included; windows
// stacked in the order they open, the topmost taking the keys, but for a box
// the clock opens while the user types in the main window or a viewer (drawn
// on top, it leaves them the keys until Alt+Tab, Alt with a key in the window
// under it or a click moves there); a window of its own and a box in the
// middle of the screen as it is now, a dialog over its owner; a sizable
// window (a viewer) filling the screen under a title line, its status line
// on as many rows as its text needs; a wrapped notice with the size needed when the
// terminal is smaller than a window, and a full redraw when it grows; the
// caret where the user types; mouse clicks; frames in ASCII where the
// terminal speaks no UTF-8; the timers running on the wall clock's boundaries
// with nothing spent between them; a terminal that goes away ends the program
// in order.
// A minimized window is one line at the foot of the screen: the ticking
// clock and what the tray would say (the armed event); any key or click
// restores it, and boxes and dialogs open over it as over the window.
// Cannot: start a program minimized; show help beside the main window; hand
// the log to an editor.
#pragma once

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/tui/terminal_draw.h"
#include "platform/window_system/desktop.h"
#include "platform/window_system/key_input.h"
#include "platform/window_system/timed_poll.h"

class TControl;
struct screen;

class TerminalDesktop : public Desktop {
 public:
  // On the terminal of standard input and output, as initscr() finds it.
  TerminalDesktop();
  // On the terminal of type whose keys come from in and whose cells go to out
  // (a pty a test holds), waiting on wait (which outlives it).
  TerminalDesktop(FILE* in, FILE* out, const char* type, WaitSource* wait);
  ~TerminalDesktop() override;
  TerminalDesktop(const TerminalDesktop&) = delete;
  TerminalDesktop& operator=(const TerminalDesktop&) = delete;

  // Windows as the window system holds them, drawn in cells; a change marks what to draw.
  void OpenWindow(TWindow& w) override;
  void ShowWindow(TWindow& w, int cmd) override;
  void EnableWindow(TWindow&, bool) override { Invalidate(); }
  void CloseWindow(TWindow& w) override;
  void Beep() override;
  // The loop waits in poll() on the keyboard and on a wake timer set to the earliest timer.
  void RunLoop(TWindow* dialog, const std::function<bool()>& done) override;
  void TimersChanged() override {}
  void WakeLoops() override {}
  LocalMillis Now() override;
  DesktopCaps Capabilities() const override;
  // What a minimized window's line names.
  void TrayChanged(const std::string& tooltip) override;

  // From the windows' peers: a control changed; something else changed (the next draw is whole).
  void ControlChanged(TControl& c);
  void Invalidate();
  // A descriptor the loops wait on beside the keyboard (the single-copy
  // socket), and what to do when it can be read.
  void Watch(int fd, std::function<void()> ready);

 private:
  void SetUp();
  TerminalWindow* Top();
  // The window the keys go to: the topmost that does not wait for the user to
  // move to it (a countdown the clock opened over the window being typed in).
  TerminalWindow* KeyTarget();
  void Draw();
  // Draws again only the controls that changed, where that is enough.
  bool DrawChanged();
  void Wait(std::optional<LocalMillis> until);
  void ReadKeys();
  void Key(const KeyPress& k);
  void Mouse();
  void TerminalGone();
  bool AnyMinimized() const;
  void DrawMinimized();

  WindowStack stack_;
  TerminalPainter painter_;
  bool dirty_ = true;
  bool whole_ = true;
  std::vector<TControl*> changed_;
  bool gone_ = false;
  // The terminal's end was seen, and the grace it leaves is running.
  bool goneSince_ = false;
  static constexpr unsigned kGoneGraceSeconds = 30;
  bool wasSmall_ = false;
  std::string status_;    // the tray's text, on a minimized window's line
  long lineSecond_ = -1;  // the second that line shows
  TimedPoll poll_;
  int inFd_ = 0;                     // where the keys come from
  struct screen* screen_ = nullptr;  // ours to delete, when newterm() made it
  int watchFd_ = -1;
  std::function<void()> watchReady_;
  // The clock as this wake read it; cleared each time the loop wakes.
  std::optional<LocalMillis> now_;
};
