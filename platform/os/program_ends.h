// How the programs we started ended, handed from the threads that wait for
// them to the main loop, which alone writes and shows anything.
#pragma once

#include <string>
#include <vector>

struct ProgramEnd {
  // What the start returned for it (above 32).
  unsigned handle = 0;
  // Ended by a signal (number is the signal), else exited (number is the status).
  bool signaled = false;
  int number = 0;
  // The end of what it wrote to its standard error, when its output was kept.
  std::string errorTail;
};

// Any thread: keeps the end and wakes the main loop (see shutdown_signals.h).
void PostProgramEnd(const ProgramEnd& end);
// The main loop: the ends posted since the last call, in their order.
std::vector<ProgramEnd> TakeProgramEnds();
