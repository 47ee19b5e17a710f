// The loop rule, kept once for every back end: fire the timers that are due,
// then wait for the earliest of them or for input. Back ends supply the wait.
#pragma once

#include <functional>
#include <optional>

#include "platform/window_system/desktop.h"

// Fires the timers due at desk's clock; returns when the next one is due.
std::optional<LocalMillis> FireDueTimers(Desktop& desk);

// How long to wait from now for until, at most capMs; -1 (wait for input only) without until.
int WaitMillis(std::optional<LocalMillis> until, LocalMillis now, int capMs);

// Runs until done() holds. wait(until) returns once input has been handled or
// the time until has come; without until, only input wakes it.
void RunMessageLoop(Desktop& desk, const std::function<bool()>& done,
                    const std::function<void(std::optional<LocalMillis> until)>& wait);
