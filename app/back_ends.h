// The back ends this executable offers the program entry, in order of
// preference. The terminal program (tolvarek) has the hand-over to the Qt
// program in place of Qt itself; the Qt program (tolvarek-qt) has both.
#pragma once

#include <span>

#include "platform/window_system/back_end.h"

std::span<const BackEnd* const> ProgramBackEnds();
