// One window of the terminal back end: its peer in the window system, and
// where it and its controls stand in character cells.
#pragma once

#include <string>

#include "platform/window_system/window.h"
#include "platform/window_system/window_peer.h"

class TerminalDesktop;

// Cells on the screen: first row and column, rows and columns.
struct Cells {
  int top, left, rows, cols;
};

struct TerminalWindow : WindowPeer {
  TerminalWindow(TerminalDesktop& desk, TWindow& window);
  void Refresh(TControl& c) override;
  void FocusChanged() override;

  TerminalDesktop& desk;
  TWindow& w;
  bool shown = false;
  bool minimized = false;  // drawn as the one line at the foot
  double sx = 1;           // widening of a window whose fixed texts would not fit otherwise
};

// A sizable window fills the screen, under a title line; it never makes the terminal too small.
bool FillsScreen(const TWindow& w);
