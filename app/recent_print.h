// "tolvarek --recent": the last calls, newest first, as the Recent viewer shows them.
#pragma once

#include <cstdio>

// Prints to out; always 0, also when nothing was called (it then says so).
int PrintRecent(std::FILE* out);
