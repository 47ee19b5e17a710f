// Where the help document is: $TOLVAREK_HELP, the one installed beside the
// program, or the source tree's.
#pragma once

#include <string>

std::string HelpDocument();

// The help document's HTML at path, read as the log is: without waiting (a
// FIFO in its place would hold the viewer for good), from a regular file of a
// sane size only. Empty when it cannot be, with the reason in *note.
std::string ReadHelpDocument(const std::string& path, std::string* note);
