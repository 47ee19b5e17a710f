/*
 * A mutex-guarded vector passes ends between threads: posting appends and then wakes the loop,
 * while taking swaps the whole vector out at once.
 */
#include "platform/os/program_ends.h"

#include <mutex>

#include "platform/os/shutdown_signals.h"

namespace {
std::mutex endsLock;
std::vector<ProgramEnd> ends;
}  // namespace

void PostProgramEnd(const ProgramEnd& end) {
  {
    std::lock_guard<std::mutex> hold(endsLock);
    ends.push_back(end);
  }
  WakeMainLoop();
}

std::vector<ProgramEnd> TakeProgramEnds() {
  std::lock_guard<std::mutex> hold(endsLock);
  std::vector<ProgramEnd> taken;
  taken.swap(ends);
  return taken;
}
