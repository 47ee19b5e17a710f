// TerminalDesktop: the dialogs in a terminal, on ncurses.
//
// Its work ends at two edges: keys and clicks go to the window system as they
// are (TWindow decides what they mean), and what the window system holds is
// drawn in character cells (a dialog unit is a quarter of a cell across and an
// eighth of a cell down). ncurses sends only the cells that changed.
//
// Supports: every template; windows, boxes and text viewers stacked in the
// order they open, the topmost taking the keys; a box's text wrapped to the
// screen; a one-line notice when the terminal is smaller than a window, and a
// full redraw when it grows; the caret where the user types; help and the log
// in text viewers of its own, the log read again as it grows; mouse clicks;
// the timers running on the wall clock's boundaries with nothing spent
// between them; a terminal that goes away ends the program in order.
// A minimized window is one line at the foot of the screen: the ticking
// clock and what the tray would say (the armed event); any key or click
// restores it, and boxes and dialogs open over it as over the window.
// Cannot: start a program minimized; show help beside the main window.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/window_system/desktop.h"
#include "platform/window_system/key_input.h"
#include "platform/window_system/timed_poll.h"

class TControl;

class TerminalDesktop : public Desktop {
 public:
  TerminalDesktop();
  ~TerminalDesktop() override;

  // Windows as the window system holds them, drawn in cells; a change marks what to draw.
  void OpenWindow(TWindow& w) override;
  void ShowWindow(TWindow& w, int cmd) override;
  void Refresh(TControl& c) override;
  void FocusChanged(TWindow&) override { Invalidate(); }
  void EnableWindow(TWindow&, bool) override { Invalidate(); }
  void CloseWindow(TWindow& w) override;
  // Boxes and viewers, stacked over the windows in the order they open.
  int MessageBox(TWindow* owner, const std::string& text, const std::string& caption,
                 unsigned style) override;
  void Help(TWindow* w, const std::string& file, unsigned command) override;
  bool ViewTextFile(const std::filesystem::path& file) override;
  void Beep() override;
  // The loop waits in poll() on the keyboard and on a wake timer set to the earliest timer.
  void RunLoop(TWindow* dialog, const std::function<bool()>& done) override;
  void TimersChanged() override {}
  void WakeLoops() override {}
  LocalMillis Now() override;
  DesktopCaps Capabilities() const override;
  // What a minimized window's line names.
  void TrayChanged(const std::string& tooltip) override;

 private:
  struct Box;
  struct Viewer;
  // One entry of the stack: a window, a box or a viewer.
  struct Layer {
    TWindow* w = nullptr;
    Box* box = nullptr;
    std::shared_ptr<Viewer> viewer;
    bool shown = true;
    bool minimized = false;  // drawn as the one line at the foot
    double sx = 1;           // widening of a window whose fixed texts would not fit otherwise
  };
  struct Place {
    int top, left, rows, cols;
  };

  Layer* Top();
  Place WindowPlace(const Layer& l) const;
  void Draw();
  void DrawWindow(const Layer& l);
  void DrawControl(const Layer& l, const Place& p, TControl& c);
  // Draws again only the controls that changed, where that is enough.
  bool DrawChanged();
  // Something other than a control's state changed: the next draw is whole.
  void Invalidate();
  void DrawBox(const Box& box);
  void DrawMinimized();
  bool AnyMinimized() const;
  void DrawViewer(Viewer& v);
  bool TooSmall(std::string* need);
  void Wait(std::optional<LocalMillis> until);
  // 0: nothing to read; 1: a key in *k; 2: read and handled here.
  int ReadKey(KeyPress* k);
  void Key(const KeyPress& k);
  void BoxKey(Box& box, const KeyPress& k);
  void ViewerKey(Viewer& v, const KeyPress& k);
  void Mouse();
  void CloseViewer(const Viewer* v);
  void TerminalGone();

  std::vector<Layer> stack_;
  bool dirty_ = true;
  bool whole_ = true;
  std::vector<TControl*> changed_;
  bool gone_ = false;
  bool wasSmall_ = false;
  std::optional<std::pair<int, int>> caret_;  // where the focused field's caret is drawn
  TimedPoll poll_;
  // The clock as this wake read it; cleared each time the loop wakes.
  std::optional<LocalMillis> now_;
  std::string status_;          // the tray's text: what the minimized line names
  LocalMillis lineSecond_ = 0;  // the second the minimized line shows
};
