// The late calls of a gap, one at a time (see late_queue.h).
#include "scheduler/late_queue.h"

#include "call/event_call.h"
#include "platform/window_system/application.h"
#include "platform/window_system/services.h"
#include "scheduler/clock_view.h"
#include "scheduler/event_clock.h"
#include "scheduler/schedule_model.h"
#include "settings/settings.h"

void EventClock::LogLate(const std::string& command) {
  if (settings_.ActLog != 1) return;
  call_.WriteLog("Event Missed;", command.c_str());
  call_.WriteLog("Event Called Late;", command.c_str());
}

void EventClock::QueueLate(std::deque<LateCall> calls, size_t startsBefore) {
  late_.calls = std::move(calls);
  late_.startsBefore = startsBefore;
  late_.exhausted = NotExhausted;
  if (late_.calls.empty()) {
    view_.StopTimer(kLateTimerId);
    return;
  }
  // Without a timer of its own the queue cannot wait: the calls come one after another.
  if (view_.StartTimer(kLateTimerId, 1000) != 0) return;
  std::deque<LateCall> now = std::move(late_.calls);
  late_.calls.clear();
  for (const LateCall& c : now) {
    CurrentEvent::Fields armed = model_.Armed().Saved();
    std::string lastCalled = model_.LastCalled();
    LogLate(c.command);
    model_.Armed().Arm(c.command, c.time, c.date);
    CallEvent(true, true);
    model_.Armed().Arm(armed);
    model_.SetLastCalled(lastCalled);
  }
}

void EventClock::RunLateQueue() {
  if (late_.calls.empty()) {
    view_.StopTimer(kLateTimerId);
    return;
  }
  if (app_.Terminating()) {
    // Nothing more is started; what was not called is on record as missed.
    for (const LateCall& c : late_.calls)
      if (settings_.ActLog == 1) call_.WriteLog("Event Missed;", c.command.c_str());
    QueueLate({}, 0);
    return;
  }
  // The call before is still in its countdown, or still running and not yet for long.
  if (call_.Starts < late_.startsBefore) return;
  if (call_.LastStart > 32 && call_.IsRunning(call_.LastStart) &&
      app_.LocalNow() - call_.LastStartAt < kLateWaitMs)
    return;
  LateCall c = std::move(late_.calls.front());
  late_.calls.pop_front();
  late_.startsBefore = call_.Starts + 1;
  // Called as the walk called the first: the armed event and the minute last called are put back.
  CurrentEvent::Fields armed = model_.Armed().Saved();
  std::string lastCalled = model_.LastCalled();
  LogLate(c.command);
  model_.Armed().Arm(c.command, c.time, c.date);
  CallEvent(true, true);
  model_.Armed().Arm(armed);
  model_.SetLastCalled(lastCalled);
  if (!late_.calls.empty()) return;
  view_.StopTimer(kLateTimerId);
  auto exhausted = static_cast<Exhausted>(late_.exhausted);
  late_.exhausted = NotExhausted;
  TellExhausted(exhausted);
}
