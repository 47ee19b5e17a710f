// What the entry-field readers own: the text each last accepted.
#pragma once

#include "platform/window_system/utf8_text.h"

struct FieldBuffers {
  char CommandBuffer[Utf8Size(80)] = "";
  char DateBuffer[9] = "";
  char TimeBuffer[6] = "";
};
