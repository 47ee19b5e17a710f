// Where the help document is: $TOLVAREK_HELP, the one installed beside the
// program, or the source tree's.
#pragma once

#include <string>

std::string HelpDocument();
