// The current event: what Start (or the list) armed, for the whole run.
#pragma once

#include "platform/window_system/utf8_text.h"

// The characters a command may have.
inline constexpr size_t kEventCommandChars = 80;

struct CurrentEvent {
  // 80 characters of UTF-8 and the NUL.
  char EventCommand[Utf8Size(kEventCommandChars)] = "";
  char EventTime[6] = "";
  char EventDate[9] = "";
};
