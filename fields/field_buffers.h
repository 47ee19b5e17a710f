// What the entry-field readers own: the text each last accepted.
#pragma once

struct FieldBuffers {
  char CommandBuffer[81] = "";
  char DateBuffer[9] = "";
  char TimeBuffer[6] = "";
};
