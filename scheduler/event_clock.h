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
};
