// The desktop session's message bus, asked before anything of ours or of Qt's
// connects to it: a bus that accepts and never answers would hold every call
// made to it, and with no address at all the bus library would start a bus
// of its own that stays after we end. So the bus is tried once, with a
// deadline, over its own socket: connect, authenticate, say Hello, and wait
// for an answer. A bus that does not answer in time, or none, is replaced in
// our environment by an address that fails at once; started programs get the
// environment as it was.
#pragma once

#include <string>

#include "platform/os/wait_clock.h"

// The address the bus library would use without autolaunching one:
// $DBUS_SESSION_BUS_ADDRESS, else the user's bus in $XDG_RUNTIME_DIR when
// one is there; empty when neither.
std::string SessionBusAddress();

// True when the bus at address answers Hello within timeoutMs. Only unix
// path and abstract addresses can be asked; any other answers false.
bool SessionBusAnswers(const std::string& address, int timeoutMs);
// The same, the deadline kept on clock.
bool SessionBusAnswers(const std::string& address, int timeoutMs, WaitClock& clock);

// Asks the bus once (later calls do nothing) and sets DBUS_SESSION_BUS_ADDRESS
// to the bus that answered or to one that fails at once.
void SettleSessionBus(int timeoutMs);

// The address that fails at once.
inline constexpr const char* kNoSessionBus = "unix:path=/dev/null/no-session-bus";
