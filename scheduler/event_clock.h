// What the event clock owns: what it saw at its last tick and the call it is in.
#pragma once

#include <cstdint>

struct EventClockState {
  // The date of the last tick; a different one is a change of day.
  char LastDate[9] = "";
  // Set until the first tick has run.
  int16_t FirstTick = 1;
  // The minute last called, so that it is not called twice.
  char LastCalled[6] = "";
  // True while CallEvent runs; a change of day is held back meanwhile.
  bool InCall = false;
  // True while CallEvent runs for a missed event within LateLimit.
  bool CallingLate = false;
  // The moment the selection measures from while time that passed unseen is
  // walked through (or after a call); empty: the clock.
  char RefDate[9] = "";
  char RefTime[6] = "";
  // True while a tick walks through such time.
  bool CatchingUp = false;
  // False once the timer restarts after a stop: the days it was stopped are one change.
  bool StepDays = true;
  // Started with --start: to arm at the first tick (or when the notice closes);
  // armed then, so the window ends minimized.
  bool PendingLaunch = false;
  bool LaunchArmed = false;
};
