// "tolvarek --upcoming": what runs next, printed to standard output.
#pragma once

#include <cstdio>

// Reads the settings, the list and the armed event, prints the next 20 calls
// one a line (MM/DD/YY  HH:MM  COMMAND) to out; returns the exit code, 1
// with the reason on err when the settings file cannot be used.
int PrintUpcoming(std::FILE* out, std::FILE* err);
