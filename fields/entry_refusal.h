// A schedule entry's text judged on its own: its layout, and whether the
// three readers would take it. The same rule for Start, the list and a walk
// through missed time, so none of them arms what another would refuse.
#pragma once

#include <string_view>

// What the readers would say of it, as the caption of their warning: nullptr
// when all three take it.
const char* EntryRefusal(std::string_view entry, int currentYear);
