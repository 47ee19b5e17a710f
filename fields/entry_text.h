// A schedule entry's layout, as the list keeps its lines: what the command
// reader splits a line by, and what entry_refusal.h judges first.
#pragma once

#include <string_view>

// Prefix, date MM/DD/YY (a recurring form, padded with blanks, after '*'),
// two blanks, time HH:MM, two blanks, a command that does not begin with a
// blank: digits where the layout has digits.
bool HasEntryLayout(std::string_view entry);
