/*
 * Passes a window's changes on to its desktop: a changed control by itself, a moved focus as a
 * redraw of everything.
 */
#include "platform/tui/terminal_window.h"

#include "platform/tui/terminal_desktop.h"
#include "platform/window_system/win_types.h"

TerminalWindow::TerminalWindow(TerminalDesktop& d, TWindow& window) : desk(d), w(window) {}

void TerminalWindow::Refresh(TControl& c) {
  desk.ControlChanged(c);
}

void TerminalWindow::FocusChanged() {
  desk.Invalidate();
}

bool FillsScreen(const TWindow& w) {
  return (w.Template().style & WS_THICKFRAME) != 0;
}
