// Drawing the window system's state in character cells with ncurses: the
// windows in their stacking order, every kind of control, the open list of a
// drop-down, the notice of a terminal too small. Nothing here changes that
// state; the one exception is the room a text view is told it has.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/tui/terminal_window.h"

using WindowStack = std::vector<std::unique_ptr<TerminalWindow>>;

// How much wider than its template a window is drawn so that its fixed texts fit.
double WideningOf(const TWindow& w);
// A control's cells in its window's client area, a window widened sx times:
// inside the frame of the group box around it, and a column of like controls
// at an even step of rows.
Cells PlacedCells(const DialogTemplate& t, const ControlTemplate& c, double sx);

class TerminalPainter {
 public:
  // ascii: frames of + - | where the terminal speaks no UTF-8.
  TerminalPainter(const WindowStack& stack, bool ascii) : stack_(stack), ascii_(ascii) {}

  // The window's frame on the screen, and its client area inside it.
  Cells WindowCells(const TerminalWindow& l) const;
  Cells ClientCells(const TerminalWindow& l) const;
  // A control's cells on the screen.
  Cells ControlCells(const TerminalWindow& l, const TControl& c) const;
  // The notice when the screen cannot hold a window, or empty.
  std::string TooSmall() const;

  // Draws l whole; top: it takes the keys (its focus shows, the caret is set).
  void DrawWindow(const TerminalWindow& l, bool top);
  void DrawControl(const TerminalWindow& l, TControl& c, bool top);
  // The open list of the focused drop-down, over what lies below it.
  void DrawOpenList(const TerminalWindow& l);
  void DrawTooSmall(const std::string& notice);
  // Where the focused field's caret was drawn, if anywhere.
  const std::optional<std::pair<int, int>>& Caret() const { return caret_; }
  void ForgetCaret() { caret_.reset(); }

 private:
  void Frame(int top, int left, int rows, int cols) const;
  // A control's cells in the client area of a window filling the screen.
  Cells FilledCells(const TerminalWindow& l, const TControl& c, const Cells& client) const;
  // The rows windows may take: all but a minimized window's line.
  int Rows() const;

  const WindowStack& stack_;
  bool ascii_;
  std::optional<std::pair<int, int>> caret_;
};
