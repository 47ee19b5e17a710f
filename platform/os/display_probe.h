// Whether a session has a display, asked without a toolkit: the terminal
// program decides with it whether to hand over to the Qt program, and the Qt
// back end whether it needs its child probe.
#pragma once

// True when DISPLAY, WAYLAND_DISPLAY or QT_QPA_PLATFORM names a display.
bool DisplayNamed();

// Whether the X display in DISPLAY opens, asked of Xlib itself, loaded for
// the question only (so nothing that does not ask links X11). Without a
// terminal on standard input and output it asks for about three seconds.
bool XDisplayOpens();
