/*
 * Runs a plain "upcoming" request on the settings file; when FileSchedule refuses, the answer it
 * filled is printed instead.
 */
#include "app/upcoming_print.h"

#include <memory>

#include "app/schedule_request.h"

int PrintUpcoming(std::FILE* out, std::FILE* err) {
  RequestAnswer a;
  std::unique_ptr<ScheduleHolder> file = FileSchedule(&a);
  if (file) a = RunRequest({"upcoming", {}, false}, *file);
  std::fwrite(a.out.data(), 1, a.out.size(), out);
  std::fwrite(a.err.data(), 1, a.err.size(), err);
  return a.status;
}
