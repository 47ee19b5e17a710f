// Shows a window without taking the keyboard from the program the user types
// in: while it is mapped, neither the window manager nor Qt (which activates a
// modal window as it maps) may focus it. A click on it, or raising it, gives
// it the keys as usual.
#pragma once

class QWidget;

void ShowQuietly(QWidget* window);
// The same for a window that its own code shows (a message box's exec).
void KeepKeysAway(QWidget* window);
// Undoes the above for a window about to be shown the usual way.
void ShowWithKeys(QWidget* window);
