// The terminal back end's entry: the test for a usable terminal, and the run.
#pragma once

#include "platform/back_end.h"

const BackEnd& TerminalBackEnd();
