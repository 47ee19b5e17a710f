// The program's dialog templates: 100 main window, 101 Pending Event,
// 102 Options, 103 About, 105 Post Event Advisory (named in control_ids.h).
#pragma once

#include "platform/window_system/dialog_template.h"

// Throws std::out_of_range for an id that is not one of ours.
const DialogTemplate& DialogResource(int id);

// The two lines of the maker's notice, shown at start-up and in About.
extern const char* const kMakerLine1;
extern const char* const kMakerLine2;
