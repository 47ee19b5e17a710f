// What the entry-field readers own: the text each last accepted.
#pragma once

#include "fields/field_readers.h"
#include "platform/window_system/utf8_text.h"

struct FieldBuffers {
  char CommandBuffer[Utf8Size(kCommandChars)] = "";
  char DateBuffer[9] = "";
  char TimeBuffer[6] = "";
};
