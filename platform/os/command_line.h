// The command line of an event split into the program and its arguments, as
// a shell splits words, with no shell behind it.
#pragma once

#include <string>
#include <vector>

// Blanks (space, tab, line end) separate words; single quotes keep every
// character; double quotes keep every character but a backslash before
// " \ ` $ or a line end; outside quotes a backslash keeps the next character
// and a backslash before a line end joins the lines. Nothing is expanded and
// '#' is an ordinary character. False for a line with no word, an unclosed
// quote, a backslash at the end or a NUL.
bool SplitCommandLine(const std::string& commandLine, std::vector<std::string>* argv);
