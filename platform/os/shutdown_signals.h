// SIGTERM, SIGINT and SIGHUP end the program in order from its main loop.
//
// The handler only writes the signal's number into a pipe; each back end's
// loop watches ShutdownSignalFd() and, once it is readable, calls its
// desktop's HandleShutdownSignal(), which takes the signal from here and asks
// the application to end in order (TApplication::Terminate), and then hands it
// the ends of the programs it started. A back end that finds its terminal
// gone asks the same with RequestShutdown(SIGHUP).
#pragma once

// Installs the handlers once; later calls do nothing.
void InstallShutdownSignals();
// The pipe's read end, -1 before InstallShutdownSignals.
int ShutdownSignalFd();
// Records signal as if it had arrived (safe in a signal handler too).
void RequestShutdown(int signal);
// Wakes the loop through the same pipe without a signal: the ends of started
// programs come this way (safe from any thread).
void WakeMainLoop();
// Empties the pipe and returns the signal asked for since the last call, 0 when none.
int TakeShutdownSignal();
