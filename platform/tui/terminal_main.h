// The terminal back end's entry: the test for a usable terminal, and the run.
#pragma once

#include "platform/window_system/back_end.h"

const BackEnd& TerminalBackEnd();
